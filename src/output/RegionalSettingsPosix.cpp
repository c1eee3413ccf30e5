// The user's regional settings on POSIX systems: the locale's LC_NUMERIC and LC_TIME, read through
// nl_langinfo_l without switching the process's own locale.
#include <langinfo.h>
#include <locale.h>

#include <cstring>

#include "Cp1251.h"
#include "RegionalSettings.h"

namespace talonex {

namespace {

bool IsAsciiOrUtf8Codeset(locale_t loc) {
  const char* cs = nl_langinfo_l(CODESET, loc);
  if (!cs) return false;
  return strcmp(cs, "UTF-8") == 0 || strcmp(cs, "utf8") == 0 || strcmp(cs, "ANSI_X3.4-1968") == 0;
}

std::string Lang(locale_t loc, nl_item item, bool names) {
  const char* v = nl_langinfo_l(item, loc);
  return (v && *v && names) ? std::string(v) : std::string();
}

}  // namespace

TRegionalSettings TRegionalSettings::FromLocale(const char* name) {
  TRegionalSettings s;
  // Each category on its own, so that a missing LC_TIME locale does not lose the numeric one.
  if (locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr))) {
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    // A separator of more than one byte (none among the usual locales) falls back to ".".
    if (radix && radix[0] != '\0' && radix[1] == '\0') s.DecimalSeparator = radix[0];
    // A separator in another code set than UTF-8 is left out.
    if (const char* group = nl_langinfo_l(THOUSEP, loc); group && ValidUtf8(group) == group)
      s.ThousandSeparator = group;
    freelocale(loc);
  }
  if (locale_t loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) {
    const char* dfmt = nl_langinfo_l(D_FMT, loc);
    const char* tfmt = nl_langinfo_l(T_FMT, loc);
    const char* ampm = nl_langinfo_l(T_FMT_AMPM, loc);
    if (dfmt && *dfmt) s.ShortDateFormat = dfmt;
    if (tfmt && *tfmt) s.LongTimeFormat = tfmt;
    if (ampm && *ampm) s.TimeAmPmFormat = ampm;
    // Names only where the locale's text is UTF-8 (or plain ASCII); other code sets keep the English ones.
    bool names = IsAsciiOrUtf8Codeset(loc);
    if (auto v = Lang(loc, AM_STR, names); !v.empty()) s.Am = v;
    if (auto v = Lang(loc, PM_STR, names); !v.empty()) s.Pm = v;
    static constexpr nl_item kMon[12] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                         MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    static constexpr nl_item kAbMon[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                           ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    static constexpr nl_item kDay[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    static constexpr nl_item kAbDay[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
    for (size_t i = 0; i < 12; ++i) {
      if (auto v = Lang(loc, kMon[i], names); !v.empty()) s.MonthNames[i] = v;
      if (auto v = Lang(loc, kAbMon[i], names); !v.empty()) s.AbbrMonthNames[i] = v;
    }
    for (size_t i = 0; i < 7; ++i) {
      if (auto v = Lang(loc, kDay[i], names); !v.empty()) s.DayNames[i] = v;
      if (auto v = Lang(loc, kAbDay[i], names); !v.empty()) s.AbbrDayNames[i] = v;
    }
    freelocale(loc);
  } else {
    // No such locale: the C locale's formats.
    s.ShortDateFormat = "%m/%d/%y";
    s.LongTimeFormat = "%H:%M:%S";
  }
  return s;
}

const TRegionalSettings& TRegionalSettings::User() {
  static const TRegionalSettings settings = FromLocale("");
  return settings;
}

}  // namespace talonex
