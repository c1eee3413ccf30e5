// A calendar date and time of day. The zero value, 30 December 1899 00:00:00, stands for a missing
// or invalid date (the day count 0 of the register's PC software).
#pragma once

#include <cstdint>
#include <optional>

namespace talonex {

struct TDateTime {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0;

  constexpr bool operator==(const TDateTime&) const = default;
  bool IsZero() const { return *this == TDateTime{}; }
  bool HasTime() const { return Hour != 0 || Minute != 0 || Second != 0; }

  // A valid date and time, or nothing (month outside 1-12, a day the month lacks, hour above 23...).
  static std::optional<TDateTime> TryEncode(int year, int month, int day, int hour, int minute, int second);
  static int DaysInMonth(int year, int month);
};

}  // namespace talonex
