// The user guide of each window from the one page per language: the other window's parts left out,
// and what each window's guide must tell (its ports, its printing, its way without the window, its
// folders; every export format, the overview and the keys) in both languages.
#include <gtest/gtest.h>

#include <string>

#include "AtomicFile.h"
#include "UserGuidePage.h"

namespace talonex {
namespace {

TEST(UserGuidePage, KeepsTheWindowsOwnPartsAndLeavesOutTheOthers) {
  const std::string page =
      "<p>both</p>\n<!--linux-->\n<p>L</p>\n<!--/linux-->\n<!--windows-->\n<p>W</p>\n<!--/windows-->\n"
      "<!-- a comment -->\n<p>a <!--windows-->w<!--/windows-->!</p>\n";
  EXPECT_EQ(GuidePageFor(page, kLinuxGuide), "<p>both</p>\n<p>L</p>\n<!-- a comment -->\n<p>a !</p>\n");
  EXPECT_EQ(GuidePageFor(page, kWindowsGuide), "<p>both</p>\n<p>W</p>\n<!-- a comment -->\n<p>a w!</p>\n");
  EXPECT_EQ(GuidePageFor("no parts <!--linux--> unclosed", kLinuxGuide), "no parts <!--linux--> unclosed");
}

std::string Guide(const char* language) {
  std::vector<uint8_t> bytes =
      ReadWholeFile(TALONEX_SOURCE_DIR "/data/help/guide-" + std::string(language) + ".html");
  return std::string(bytes.begin(), bytes.end());
}

struct TGuideCase {
  const char* Name;
  const char* Language;
  const char* Face;
  std::vector<std::string> Tells;
  std::vector<std::string> NeverTells;
};

void PrintTo(const TGuideCase& c, std::ostream* os) {
  *os << c.Name;
}

class EachWindowsGuide : public ::testing::TestWithParam<TGuideCase> {};

TEST_P(EachWindowsGuide, DescribesThatWindow) {
  const TGuideCase& c = GetParam();
  std::string page = GuidePageFor(Guide(c.Language), c.Face);
  EXPECT_EQ(page.find("<!--"), std::string::npos) << "a mark is left";
  // Every window's: the export formats, the overview, the keys, the job without the window.
  for (const char* part : {".rcp", ".csv", ".jsonl", "OVERVIEW", "Ctrl+Shift+O", "Ctrl+E", "Ctrl+Shift+S",
                           "F5", "F1", "talonex.INI", "talonex.log", "--help"})
    EXPECT_NE(page.find(part), std::string::npos) << part;
  for (const std::string& part : c.Tells) EXPECT_NE(page.find(part), std::string::npos) << part;
  for (const std::string& part : c.NeverTells) EXPECT_EQ(page.find(part), std::string::npos) << part;
}

const std::vector<std::string> kLinux = {"/dev/ttyUSB0", "dialout", "Ctrl+Q", "~/.config/talonex/"};
const std::vector<std::string> kWindows = {"COM3", "talonex.com", "%ERRORLEVEL%", "Alt+F4",
                                           "%APPDATA%\\Talonex\\"};

INSTANTIATE_TEST_SUITE_P(
    Guides, EachWindowsGuide,
    ::testing::Values(
        TGuideCase{"LinuxEnglish", "en", kLinuxGuide, {"Print Preview", "Print to PDF"}, kWindows},
        TGuideCase{"LinuxBulgarian", "bg", kLinuxGuide, {"Преглед преди печат", "Печат в PDF"}, kWindows},
        TGuideCase{"WindowsEnglish", "en", kWindowsGuide, {"Microsoft Print to PDF"}, kLinux},
        TGuideCase{"WindowsBulgarian", "bg", kWindowsGuide, {"Microsoft Print to PDF"}, kLinux}),
    [](const auto& p) { return std::string(p.param.Name); });

}  // namespace
}  // namespace talonex
