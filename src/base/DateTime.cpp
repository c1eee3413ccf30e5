/*
 * Checks calendar dates field by field, so that a TDateTime from TryEncode is a real date in years
 * 1 to 9999.
 */
#include "DateTime.h"

namespace talonex {

int TDateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // 1900 divides by 100 but not by 400, so its February has 28 days; 2000 divides by 400 and gets
  // 29.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + ((month == 2 && leap) ? 1 : 0);
}

std::optional<TDateTime> TDateTime::TryEncode(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1 || year > 9999) return std::nullopt;
  if (month < 1 || month > 12) return std::nullopt;
  if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  return TDateTime{year, month, day, hour, minute, second};
}

}  // namespace talonex
