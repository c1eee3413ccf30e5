// The journal's overview in a window of its own: a list view in report mode with the overview's rows
// (OverviewRows, the same as the Qt window's table): each archive header's line across the table,
// one row per Z report with its numbers right-aligned, each finding's line under its Z report,
// indented; Copy (the text form), Save as... and Close. Sized to its content within the monitor's
// work area, resizable; modal over the main window.
#pragma once

#include <windows.h>

#include <functional>

#include "CommandIds.h"
#include "DecodeJournalVer0ToOverview.h"

namespace talonex::win32 {

// The id of the overview window's list view (its class: CommandIds.h).
inline constexpr int kOverviewListId = 10;

// save: the logic's Save as... of the overview (it asks for the name and shows its own errors).
void ShowOverview(HWND owner, const TJournalOverview& overview, const std::function<void()>& save);

}  // namespace talonex::win32
