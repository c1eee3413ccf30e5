#include "RegionalSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace talonex {

namespace {

// Day of the week, 0 = Sunday (Sakamoto's method; valid for the Gregorian calendar).
int DayOfWeek(int y, int m, int d) {
  static constexpr int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  int w = (y + y / 4 - y / 100 + y / 400 + t[(m - 1) % 12] + d) % 7;
  return w < 0 ? w + 7 : w;
}

void AppendNumber(std::string& out, int value, int width, char pad) {
  char buf[16];
  int len = 0;
  bool negative = value < 0;
  unsigned mag = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    buf[len++] = static_cast<char>('0' + mag % 10);
    mag /= 10;
  } while (mag != 0);
  if (negative) buf[len++] = '-';
  for (int i = len; i < width; ++i) out.push_back(pad);
  for (int i = len - 1; i >= 0; --i) out.push_back(buf[i]);
}

bool IsAsciiOrUtf8Codeset(locale_t loc) {
  const char* cs = nl_langinfo_l(CODESET, loc);
  if (!cs) return false;
  return strcmp(cs, "UTF-8") == 0 || strcmp(cs, "utf8") == 0 || strcmp(cs, "ANSI_X3.4-1968") == 0;
}

void Expand(std::string& out, const TDateTime& dt, std::string_view format, const TRegionalSettings& s,
            int depth) {
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      out.push_back(c);
      continue;
    }
    char k = format[++i];
    // Flags and width of the GNU extensions, then the E and O modifiers: all ignored.
    while ((k == '_' || k == '-' || k == '0' || k == '^' || k == '#' || (k >= '1' && k <= '9')) &&
           i + 1 < format.size())
      k = format[++i];
    if ((k == 'E' || k == 'O') && i + 1 < format.size()) k = format[++i];
    int hour12 = dt.Hour % 12 == 0 ? 12 : dt.Hour % 12;
    switch (k) {
      case 'd':
        AppendNumber(out, dt.Day, 2, '0');
        break;
      case 'e':
        AppendNumber(out, dt.Day, 2, ' ');
        break;
      case 'm':
        AppendNumber(out, dt.Month, 2, '0');
        break;
      case 'y':
        AppendNumber(out, dt.Year % 100, 2, '0');
        break;
      case 'Y':
        AppendNumber(out, dt.Year, 1, '0');
        break;
      case 'C':
        AppendNumber(out, dt.Year / 100, 2, '0');
        break;
      case 'H':
        AppendNumber(out, dt.Hour, 2, '0');
        break;
      case 'k':
        AppendNumber(out, dt.Hour, 2, ' ');
        break;
      case 'I':
        AppendNumber(out, hour12, 2, '0');
        break;
      case 'l':
        AppendNumber(out, hour12, 2, ' ');
        break;
      case 'M':
        AppendNumber(out, dt.Minute, 2, '0');
        break;
      case 'S':
        AppendNumber(out, dt.Second, 2, '0');
        break;
      case 'p':
        out += dt.Hour < 12 ? s.Am : s.Pm;
        break;
      case 'P':
        out += dt.Hour < 12 ? s.Am : s.Pm;
        break;
      case 'b':
      case 'h':
        out += s.AbbrMonthNames[static_cast<size_t>(dt.Month - 1) % 12];
        break;
      case 'B':
        out += s.MonthNames[static_cast<size_t>(dt.Month - 1) % 12];
        break;
      case 'a':
        out += s.AbbrDayNames[static_cast<size_t>(DayOfWeek(dt.Year, dt.Month, dt.Day))];
        break;
      case 'A':
        out += s.DayNames[static_cast<size_t>(DayOfWeek(dt.Year, dt.Month, dt.Day))];
        break;
      case 'D':
        Expand(out, dt, "%m/%d/%y", s, depth + 1);
        break;
      case 'F':
        Expand(out, dt, "%Y-%m-%d", s, depth + 1);
        break;
      case 'T':
        Expand(out, dt, "%H:%M:%S", s, depth + 1);
        break;
      case 'R':
        Expand(out, dt, "%H:%M", s, depth + 1);
        break;
      case 'r':
        // The locale's own 12-hour format may itself name %r; expand it once only.
        if (depth == 0)
          Expand(out, dt, s.TimeAmPmFormat, s, depth + 1);
        else
          Expand(out, dt, "%I:%M:%S %p", s, depth + 1);
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      case '%':
        out.push_back('%');
        break;
      case 'Z':
      case 'z':
        // No time zone in the view; a blank left before it goes too.
        if (!out.empty() && out.back() == ' ') out.pop_back();
        break;
      default:
        // An unknown conversion stays as it was written.
        out.push_back('%');
        out.push_back(k);
        break;
    }
  }
}

std::string Lang(locale_t loc, nl_item item, bool names) {
  const char* v = nl_langinfo_l(item, loc);
  return (v && *v && names) ? std::string(v) : std::string();
}

}  // namespace

void AppendDateTime(std::string& out, const TDateTime& dt, const std::string& format,
                    const TRegionalSettings& settings) {
  Expand(out, dt, format, settings, 0);
}

void AppendShortDateLongTime(std::string& out, const TDateTime& dt, const TRegionalSettings& settings) {
  Expand(out, dt, settings.ShortDateFormat, settings, 0);
  if (dt.HasTime()) {
    out.push_back(' ');
    Expand(out, dt, settings.LongTimeFormat, settings, 0);
  }
}

TRegionalSettings TRegionalSettings::FromLocale(const char* name) {
  TRegionalSettings s;
  // Each category on its own, so that a missing LC_TIME locale does not lose the numeric one.
  if (locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr))) {
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    // A separator of more than one byte (none among the usual locales) falls back to ".".
    if (radix && radix[0] != '\0' && radix[1] == '\0') s.DecimalSeparator = radix[0];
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
