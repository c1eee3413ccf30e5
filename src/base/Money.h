// Money and quantities: a fixed-point number with four decimals, held as a 64-bit count of
// ten-thousandths (12.50 is 125000). No floating point anywhere between the archive and the text.
#pragma once

#include <cstdint>
#include <string>

namespace talonex {

struct TMoney {
  int64_t Raw = 0;  // ten-thousandths

  static constexpr int64_t One = 10000;
  constexpr bool operator==(const TMoney&) const = default;
};

// Appends the value with a fixed number of decimals (0 to 4): rounded to nearest with a tie going
// to the even last digit, "-" before a negative value, no sign on a value that rounds to zero, the
// given decimal separator, no digit grouping, at least one digit before the separator.
// Appends to out without any allocation beyond the growth of out.
void AppendFixed(std::string& out, TMoney value, int decimals, char separator);
// The same text written at out, which has room for kMaxFixedLength characters; returns the end.
constexpr int kMaxFixedLength = 24;
char* AppendFixed(char* out, TMoney value, int decimals, char separator) noexcept;
std::string FormatFixed(TMoney value, int decimals, char separator);

// Appends the value right-aligned in a field of the given width (a longer text is not cut).
void AppendFixedWidth(std::string& out, TMoney value, int decimals, char separator, int width);

// The exact decimal of a stored number counted in units of 10^-decimals (decimals 0 to 18): "-"
// before a negative value, the separator before the last `decimals` digits (none for 0 decimals), at
// least one digit before it, nothing rounded: 1250 with 2 decimals is 12.50, -5 with 3 is -0.005.
// Written at out, which has room for kMaxFixedLength characters; returns the end.
char* AppendDecimal(char* out, int64_t units, int decimals, char separator) noexcept;
void AppendDecimal(std::string& out, int64_t units, int decimals, char separator);

// Integer division rounding to nearest, a tie going to the even quotient. divisor > 0.
int64_t DivRoundHalfEven(int64_t value, int64_t divisor);

}  // namespace talonex
