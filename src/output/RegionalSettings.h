// The user's regional settings as the view formats numbers and dates with them: the decimal
// separator, the short date format and the long time format. On POSIX systems they come from the
// user's locale (LC_NUMERIC and LC_TIME of the environment), read without switching the process's own
// locale (RegionalSettingsPosix.cpp); on Windows from the user's locale of the Windows locale API,
// whose date and time pictures are turned into the formats below (RegionalSettingsWin32.cpp).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "DateTime.h"

namespace talonex {

struct TRegionalSettings {
  char DecimalSeparator = '.';
  // Between groups of three digits in a count (UTF-8; empty: the locale groups none).
  std::string ThousandSeparator;
  // strftime-style formats: %d %e %m %y %Y %C %H %I %k %l %M %S %p %D %T %R %r %F %b %B %a %A %h
  // %n %t %%; "-" after the % drops a number's padding (%-d); E and O modifiers and the other flags
  // are ignored; a time zone (%Z, %z) is never shown.
  std::string ShortDateFormat = "%d.%m.%Y";
  std::string LongTimeFormat = "%H:%M:%S";
  std::string TimeAmPmFormat = "%I:%M:%S %p";  // what %r stands for
  std::string Am = "AM", Pm = "PM";
  std::array<std::string, 12> MonthNames{"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
  std::array<std::string, 12> AbbrMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 7> DayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
  std::array<std::string, 7> AbbrDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

  // The settings of the user's locale, read once per process. POSIX: the environment's LC_ALL,
  // LC_NUMERIC, LC_TIME, LANG; the C locale's when that locale is not installed. Windows: the user's
  // default locale (Control Panel, Region).
  static const TRegionalSettings& User();
  // The settings of the named locale ("" for the user's); nothing is cached. POSIX names such as
  // "de_DE.UTF-8"; Windows names such as "de-DE", where an unknown name gives the invariant locale's.
  static TRegionalSettings FromLocale(const char* name);
};

// The date-time formatted with a strftime-style format of the settings (UTF-8).
void AppendDateTime(std::string& out, const TDateTime& dt, const std::string& format,
                    const TRegionalSettings& settings);
// The short date, then a blank and the long time unless the time of day is exactly 00:00:00.
void AppendShortDateLongTime(std::string& out, const TDateTime& dt, const TRegionalSettings& settings);

// A Windows date or time picture ("dd.MM.yyyy", "h:mm:ss tt") as a format of the settings
// ("%d.%m.%Y", "%-I:%M:%S %p"). d M y h H m s t and their repetitions are converted, quoted text is
// copied, the era (g) is left out; "t" becomes the whole AM/PM text.
std::string FormatFromWindowsPicture(std::string_view picture);

}  // namespace talonex
