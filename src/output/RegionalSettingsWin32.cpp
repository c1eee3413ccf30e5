// The user's regional settings on Windows: the Windows locale API, whose date and time pictures
// become the view's formats.
#include <windows.h>

#include <iterator>

#include "RegionalSettings.h"
#include "Win32Text.h"

namespace talonex {

namespace {

std::string LocaleText(const wchar_t* locale, LCTYPE item) {
  wchar_t buffer[256];
  int n = GetLocaleInfoEx(locale, item, buffer, static_cast<int>(std::size(buffer)));
  // The count includes the terminating null.
  return n > 1 ? Utf8FromWide(std::wstring_view(buffer, static_cast<size_t>(n - 1))) : std::string();
}

}  // namespace

TRegionalSettings TRegionalSettings::FromLocale(const char* name) {
  TRegionalSettings s;
  std::wstring wide = WideFromUtf8(name ? name : "");
  // "" is the user's locale; a name the system does not know reads as the invariant locale.
  const wchar_t* locale = LOCALE_NAME_USER_DEFAULT;
  if (!wide.empty()) locale = IsValidLocaleName(wide.c_str()) ? wide.c_str() : LOCALE_NAME_INVARIANT;

  // A separator of more than one character, or one beyond ASCII, falls back to ".".
  std::string decimal = LocaleText(locale, LOCALE_SDECIMAL);
  if (decimal.size() == 1 && static_cast<unsigned char>(decimal[0]) < 0x80) s.DecimalSeparator = decimal[0];
  s.ThousandSeparator = LocaleText(locale, LOCALE_STHOUSAND);
  if (auto v = LocaleText(locale, LOCALE_SSHORTDATE); !v.empty())
    s.ShortDateFormat = FormatFromWindowsPicture(v);
  if (auto v = LocaleText(locale, LOCALE_STIMEFORMAT); !v.empty())
    s.LongTimeFormat = FormatFromWindowsPicture(v);
  if (auto v = LocaleText(locale, LOCALE_S1159); !v.empty()) s.Am = v;
  if (auto v = LocaleText(locale, LOCALE_S2359); !v.empty()) s.Pm = v;
  for (size_t i = 0; i < 12; ++i) {
    auto offset = static_cast<LCTYPE>(i);
    if (auto v = LocaleText(locale, LOCALE_SMONTHNAME1 + offset); !v.empty()) s.MonthNames[i] = v;
    if (auto v = LocaleText(locale, LOCALE_SABBREVMONTHNAME1 + offset); !v.empty()) s.AbbrMonthNames[i] = v;
  }
  // Windows counts the days from Monday; the settings from Sunday.
  for (size_t i = 0; i < 7; ++i) {
    auto offset = static_cast<LCTYPE>(i);
    size_t day = (i + 1) % 7;
    if (auto v = LocaleText(locale, LOCALE_SDAYNAME1 + offset); !v.empty()) s.DayNames[day] = v;
    if (auto v = LocaleText(locale, LOCALE_SABBREVDAYNAME1 + offset); !v.empty()) s.AbbrDayNames[day] = v;
  }
  return s;
}

const TRegionalSettings& TRegionalSettings::User() {
  static const TRegionalSettings settings = FromLocale("");
  return settings;
}

}  // namespace talonex
