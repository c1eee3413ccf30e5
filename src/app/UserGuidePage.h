// The user guide (F1) is one page per language for both windows. A part that only one window's guide
// holds stands between "<!--NAME-->" and "<!--/NAME-->", NAME being that window's: "linux" for the
// Qt window, "windows" for the Windows one (its ports, its printing, its console twin, its folders).
#pragma once

#include <string>
#include <string_view>

namespace talonex {

inline constexpr char kLinuxGuide[] = "linux";
inline constexpr char kWindowsGuide[] = "windows";

// The page as the window `face` shows it: the parts of the other windows left out, the marks of its
// own removed.
std::string GuidePageFor(std::string_view page, std::string_view face);

}  // namespace talonex
