// Dates, times and separators of the user's regional settings.
#include <gtest/gtest.h>

#include "RegionalSettings.h"

namespace talonex {
namespace {

TEST(RegionalSettings, StrftimeStyleFormats) {
  TRegionalSettings s;
  // A Friday whose day, month, minute and second have one digit, so that padding shows, and whose
  // hour tells the 24-hour clock from the 12-hour one.
  TDateTime dt{2024, 2, 9, 13, 5, 7};
  // %e, %k and %l pad with a blank instead of a zero, and the modifiers E and O are skipped: %Ey
  // gives the same as %y.
  struct {
    const char* Format;
    const char* Text;
  } cases[] = {
      {"%d.%m.%Y", "09.02.2024"},
      {"%m/%d/%y", "02/09/24"},
      {"%e|%k|%l", " 9|13| 1"},
      {"%D %T", "02/09/24 13:05:07"},
      {"%F %R", "2024-02-09 13:05"},
      {"%I:%M:%S %p", "01:05:07 PM"},
      {"%r", "01:05:07 PM"},
      {"%a %A %b %B %h", "Fri Friday Feb February Feb"},
      {"%Ey %OH %C", "24 13 20"},
      {"%H:%M:%S %Z", "13:05:07"},  // no time zone, and no blank left for it
      {"%H%z", "13"},
      {"100%% %q", "100% %q"},  // an unknown conversion is kept
      {"%", "%"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendDateTime(out, dt, c.Format, s);
    EXPECT_EQ(out, c.Text) << c.Format;
  }
}

TEST(RegionalSettings, MinusFlagDropsThePadding) {
  TRegionalSettings s;
  std::string out;
  // The flag takes away leading zeros and the blank of %e; %-Y has nothing to drop and stays 2024.
  AppendDateTime(out, TDateTime{2024, 2, 9, 7, 5, 3}, "%-d.%-m.%-y %-H:%-M:%-S %-I|%-Y|%-e", s);
  EXPECT_EQ(out, "9.2.24 7:5:3 7|2024|9");
}

// Windows date and time pictures as the view's formats: what the usual locales use, quoting, and the
// era that the view leaves out.
TEST(RegionalSettings, WindowsPictures) {
  TRegionalSettings s;
  TDateTime dt{2024, 2, 9, 13, 5, 7};
  // One letter means no padding, so "d" becomes %-d and "dd" becomes %d. Quoted text is copied
  // without its quotes, and a doubled quote stands for one, inside quotes or outside. A plain "%"
  // must be doubled, or AppendDateTime would take it for the start of a conversion. "gg" goes
  // together with the blank before it.
  struct {
    const char* Picture;
    const char* Format;
    const char* Text;
  } cases[] = {
      {"dd.MM.yyyy", "%d.%m.%Y", "09.02.2024"},
      {"M/d/yyyy", "%-m/%-d/%Y", "2/9/2024"},
      {"yyyy-MM-dd", "%Y-%m-%d", "2024-02-09"},
      {"d/M/yy", "%-d/%-m/%y", "9/2/24"},
      {"H:mm:ss", "%-H:%M:%S", "13:05:07"},
      {"HH:mm:ss", "%H:%M:%S", "13:05:07"},
      {"h:mm:ss tt", "%-I:%M:%S %p", "1:05:07 PM"},
      {"tt hh:mm:ss", "%p %I:%M:%S", "PM 01:05:07"},
      {"H:m:s", "%-H:%-M:%-S", "13:5:7"},
      {"ddd, MMM d yyyy", "%a, %b %-d %Y", "Fri, Feb 9 2024"},
      {"dddd, MMMM dd", "%A, %B %d", "Friday, February 09"},
      {"yyyy'г.'", "%Yг.", "2024г."},
      {"'Day' d 'of' M", "Day %-d of %-m", "Day 9 of 2"},
      {"HH'h'mm''", "%Hh%M'", "13h05'"},
      {"'it''s' H", "it's %-H", "it's 13"},
      {"d% M", "%-d%% %-m", "9% 2"},
      {"dd/MM/yyyy gg", "%d/%m/%Y", "09/02/2024"},
      {"'unterminated", "unterminated", "unterminated"},
  };
  for (const auto& c : cases) {
    // Both steps are checked: the translated format itself, then the text that AppendDateTime
    // makes of it.
    std::string format = FormatFromWindowsPicture(c.Picture);
    EXPECT_EQ(format, c.Format) << c.Picture;
    std::string out;
    AppendDateTime(out, dt, format, s);
    EXPECT_EQ(out, c.Text) << c.Picture;
  }
}

TEST(RegionalSettings, TwelveHourClockAtMidnightAndNoon) {
  TRegionalSettings s;
  std::string out;
  AppendDateTime(out, TDateTime{2024, 1, 1, 0, 0, 1}, "%I %p", s);
  // Hour 0 and hour 12 both show as 12, told apart by AM and PM. This call adds to the text of the
  // first, hence the blank at the start of its format.
  AppendDateTime(out, TDateTime{2024, 1, 1, 12, 0, 0}, " %I %p", s);
  EXPECT_EQ(out, "12 AM 12 PM");
}

TEST(RegionalSettings, RecursiveTwelveHourFormatEnds) {
  TRegionalSettings s;
  s.TimeAmPmFormat = "%r";  // a locale naming %r in its own %r must not loop
  std::string out;
  // The outcome is the usual 12-hour text, neither empty nor a literal "%r".
  AppendDateTime(out, TDateTime{2024, 1, 1, 15, 0, 0}, "%r", s);
  EXPECT_EQ(out, "03:00:00 PM");
}

TEST(RegionalSettings, ZeroDateHasNoTime) {
  TRegionalSettings s;
  std::string out;
  // The zero date-time shows as its date alone; one second later on the same day, the time appears
  // too.
  AppendShortDateLongTime(out, TDateTime{}, s);
  EXPECT_EQ(out, "30.12.1899");
  // The Append functions add to the string, so it is emptied before the next result.
  out.clear();
  AppendShortDateLongTime(out, TDateTime{1899, 12, 30, 0, 0, 1}, s);
  EXPECT_EQ(out, "30.12.1899 00:00:01");
}

}  // namespace
}  // namespace talonex
