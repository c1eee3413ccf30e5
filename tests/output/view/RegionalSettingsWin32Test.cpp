// The regional settings read from the Windows locale API: its pictures become the view's formats,
// its texts arrive as UTF-8.
#include <gtest/gtest.h>

#include <regex>

#include "RegionalSettings.h"

namespace talonex {
namespace {

TEST(RegionalSettings, WindowsLocales) {
  // The order of the fields, the separators and the clock; leading zeros differ between Windows
  // versions (and Wine), so they may be there or not.
  struct {
    const char* Name;
    char Decimal;
    const char* DateTime;  // 9 February 2024, 13:05:07, as a regular expression
  } cases[] = {
      {"ru-RU", ',', R"(0?9\.0?2\.2024 13:05:07)"},
      {"de-DE", ',', R"(0?9\.0?2\.2024 13:05:07)"},
      {"en-US", '.', R"(0?2/0?9/2024 0?1:05:07 PM)"},
      {"en-GB", '.', R"(0?9/0?2/2024 13:05:07)"},
      // A name the system does not know: the invariant locale.
      {"xx-NOWHERE", '.', R"(02/09/2024 13:05:07)"},
  };
  for (const auto& c : cases) {
    TRegionalSettings s = TRegionalSettings::FromLocale(c.Name);
    EXPECT_EQ(s.DecimalSeparator, c.Decimal) << c.Name;
    std::string out;
    AppendShortDateLongTime(out, TDateTime{2024, 2, 9, 13, 5, 7}, s);
    EXPECT_TRUE(std::regex_match(out, std::regex(c.DateTime)))
        << c.Name << ": " << out << " from " << s.ShortDateFormat << " " << s.LongTimeFormat;
  }
}

TEST(RegionalSettings, WindowsNamesAreUtf8AndDaysStartOnSunday) {
  TRegionalSettings ru = TRegionalSettings::FromLocale("ru-RU");
  std::string out;
  AppendDateTime(out, TDateTime{2024, 2, 11, 0, 0, 0}, "%A %B", ru);  // a Sunday
  EXPECT_EQ(out, "воскресенье февраль");
  TRegionalSettings en = TRegionalSettings::FromLocale("en-US");
  out.clear();
  AppendDateTime(out, TDateTime{2024, 2, 12, 9, 0, 0}, "%a %b %p", en);  // a Monday morning
  EXPECT_EQ(out, "Mon Feb AM");
}

}  // namespace
}  // namespace talonex
