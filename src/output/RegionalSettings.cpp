/*
 * Writes a date and time as text by walking a strftime-style format, and translates Windows
 * pictures into such formats. Expand does the work for both Append functions: it copies plain
 * characters, fills conversions from the date's fields or the settings' names, and calls itself
 * for compound ones such as %D, with depth counting the nesting. FormatFromWindowsPicture runs
 * earlier, while settings are being read, so what it emits must stay within the conversions and
 * the "-" flag that Expand understands.
 */
#include "RegionalSettings.h"

namespace talonex {

namespace {

// Day of the week, 0 = Sunday (Sakamoto's method; valid for the Gregorian calendar).
int DayOfWeek(int y, int m, int d) {
  static constexpr int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so a leap day takes effect from March on. For
  // 1 March 2024 the sum is 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, a Friday.
  if (m < 3) y -= 1;
  int w = (y + y / 4 - y / 100 + y / 400 + t[(m - 1) % 12] + d) % 7;
  // In C++ the remainder of a negative sum is negative; the result indexes the day names, so it
  // must be 0 to 6.
  return w < 0 ? w + 7 : w;
}

void AppendNumber(std::string& out, int value, int width, char pad) {
  char buf[16];
  int len = 0;
  bool negative = value < 0;
  // Negating as unsigned keeps the smallest int from overflowing.
  unsigned mag = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    // Digits are collected from the last to the first, then written out in reverse below.
    buf[len++] = static_cast<char>('0' + mag % 10);
    mag /= 10;
  } while (mag != 0);
  if (negative) buf[len++] = '-';
  for (int i = len; i < width; ++i) out.push_back(pad);
  for (int i = len - 1; i >= 0; --i) out.push_back(buf[i]);
}

void Expand(std::string& out, const TDateTime& dt, std::string_view format, const TRegionalSettings& s,
            int depth) {
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // A "%" that ends the format has no conversion after it and is copied as it is.
    if (c != '%' || i + 1 >= format.size()) {
      out.push_back(c);
      continue;
    }
    char k = format[++i];
    // Flags and width of the GNU extensions, then the E and O modifiers: ignored, except "-", which
    // writes a number without padding ("%-d" is 9, not 09).
    bool noPad = false;
    // The bound leaves the last character as the conversion, so a format ending in "%-" falls to
    // the default case instead of being read past its end.
    while ((k == '_' || k == '-' || k == '0' || k == '^' || k == '#' || (k >= '1' && k <= '9')) &&
           i + 1 < format.size()) {
      noPad = noPad || k == '-';
      k = format[++i];
    }
    if ((k == 'E' || k == 'O') && i + 1 < format.size()) k = format[++i];
    // Hours 0 and 12 both show as 12; 13 shows as 1.
    int hour12 = dt.Hour % 12 == 0 ? 12 : dt.Hour % 12;
    auto Number = [&out, noPad](int value, int width, char pad) {
      // Width 1 never pads, because at least one digit is written.
      AppendNumber(out, value, noPad ? 1 : width, pad);
    };
    switch (k) {
      case 'd':
        Number(dt.Day, 2, '0');
        break;
      case 'e':
        Number(dt.Day, 2, ' ');
        break;
      case 'm':
        Number(dt.Month, 2, '0');
        break;
      case 'y':
        Number(dt.Year % 100, 2, '0');
        break;
      case 'Y':
        Number(dt.Year, 1, '0');
        break;
      case 'C':
        Number(dt.Year / 100, 2, '0');
        break;
      case 'H':
        Number(dt.Hour, 2, '0');
        break;
      case 'k':
        Number(dt.Hour, 2, ' ');
        break;
      case 'I':
        Number(hour12, 2, '0');
        break;
      case 'l':
        Number(hour12, 2, ' ');
        break;
      case 'M':
        Number(dt.Minute, 2, '0');
        break;
      case 'S':
        Number(dt.Second, 2, '0');
        break;
      case 'p':
        out += dt.Hour < 12 ? s.Am : s.Pm;
        break;
      case 'P':
        out += dt.Hour < 12 ? s.Am : s.Pm;
        break;
      case 'b':
      case 'h':
        // The remainder keeps the index inside the twelve names: month 13 would read January.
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

}  // namespace

void AppendDateTime(std::string& out, const TDateTime& dt, const std::string& format,
                    const TRegionalSettings& settings) {
  Expand(out, dt, format, settings, 0);
}

void AppendShortDateLongTime(std::string& out, const TDateTime& dt, const TRegionalSettings& settings) {
  // Date and time are expanded separately, each from depth 0, so either may use the locale's %r
  // format once.
  Expand(out, dt, settings.ShortDateFormat, settings, 0);
  if (dt.HasTime()) {
    out.push_back(' ');
    Expand(out, dt, settings.LongTimeFormat, settings, 0);
  }
}

std::string FormatFromWindowsPicture(std::string_view picture) {
  std::string out;
  for (size_t i = 0; i < picture.size();) {
    char c = picture[i];
    if (c == '\'') {
      // Quoted text is copied; two quotes stand for one, inside quotes and outside.
      if (i + 1 < picture.size() && picture[i + 1] == '\'') {
        out.push_back('\'');
        i += 2;
        continue;
      }
      // A quote that is never closed takes the rest of the picture as literal text.
      for (++i; i < picture.size(); ++i) {
        if (picture[i] == '\'') {
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            out.push_back('\'');
            ++i;
            continue;
          }
          ++i;
          break;
        }
        // The result is itself a format, so a literal "%" is doubled for Expand to give back one.
        if (picture[i] == '%') out.push_back('%');
        out.push_back(picture[i]);
      }
      continue;
    }
    size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    // The whole run of equal letters is consumed at once, since its length chooses the form: "d
    // MMM yyyy" becomes "%-d %b %Y".
    i += run;
    switch (c) {
      case 'd':
        out += run == 1 ? "%-d" : run == 2 ? "%d" : run == 3 ? "%a" : "%A";
        break;
      case 'M':
        out += run == 1 ? "%-m" : run == 2 ? "%m" : run == 3 ? "%b" : "%B";
        break;
      case 'y':
        // Three or more letters give the full year.
        out += run == 1 ? "%-y" : run == 2 ? "%y" : "%Y";
        break;
      case 'h':
        out += run == 1 ? "%-I" : "%I";
        break;
      case 'H':
        out += run == 1 ? "%-H" : "%H";
        break;
      case 'm':
        out += run == 1 ? "%-M" : "%M";
        break;
      case 's':
        out += run == 1 ? "%-S" : "%S";
        break;
      case 't':
        out += "%p";
        break;
      case 'g':
        // The era ("A.D.") is left out; so is a blank before it.
        if (!out.empty() && out.back() == ' ') out.pop_back();
        break;
      default:
        for (size_t n = 0; n < run; ++n) {
          if (c == '%') out.push_back('%');
          out.push_back(c);
        }
        break;
    }
  }
  return out;
}

}  // namespace talonex
