#include "Money.h"

#include <array>

namespace talonex {

int64_t DivRoundHalfEven(int64_t value, int64_t divisor) {
  // Work on the magnitude in unsigned arithmetic, so that no value overflows.
  bool negative = value < 0;
  uint64_t mag = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint64_t d = static_cast<uint64_t>(divisor);
  uint64_t q = mag / d;
  uint64_t r = mag % d;
  uint64_t twice = r * 2;  // r < d <= 2^62 in every use
  if (twice > d || (twice == d && (q & 1))) ++q;
  return negative ? -static_cast<int64_t>(q) : static_cast<int64_t>(q);
}

namespace {

// 10^0 to 10^19.
constexpr auto kPow10 = [] {
  std::array<uint64_t, 20> t{};
  uint64_t v = 1;
  for (uint64_t& p : t) {
    p = v;
    v *= 10;
  }
  return t;
}();

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline void WritePair(char* p, uint64_t twoDigits) noexcept {
  const char* pair = kDigitPairs + 2 * twoDigits;
  p[0] = pair[0];
  p[1] = pair[1];
}

// The digits of v written from end backwards, two at a time; gives where they start.
inline char* WriteDigitsBackwards(char* end, uint64_t v) noexcept {
  while (v >= 100) {
    end -= 2;
    WritePair(end, v % 100);
    v /= 100;
  }
  if (v >= 10) {
    end -= 2;
    WritePair(end, v);
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

// The ten-thousandths in raw with kDecimals decimals, rounded half to even, written at out. Every
// divisor is a constant, so that no division is left in the code.
template <int kDecimals>
char* AppendFixedMagnitude(char* out, uint64_t raw, bool negative, char separator) noexcept {
  constexpr uint64_t kDrop = kPow10[4 - kDecimals];
  uint64_t mag = raw;
  if constexpr (kDrop > 1) {
    mag = raw / kDrop;
    uint64_t twice = (raw - mag * kDrop) * 2;
    if (twice > kDrop || (twice == kDrop && (mag & 1))) ++mag;
  }
  // A value that rounds to zero carries no sign.
  if (negative && mag != 0) *out++ = '-';
  constexpr uint64_t kScale = kPow10[kDecimals];
  uint64_t whole = mag / kScale;
  // The whole part's length first (at least one digit), then its digits from the end.
  int digits = 1;
  while (digits < 20 && whole >= kPow10[digits]) ++digits;
  out += digits;
  WriteDigitsBackwards(out, whole);
  if constexpr (kDecimals > 0) {
    uint64_t fraction = mag - whole * kScale;
    *out++ = separator;
    if constexpr (kDecimals == 1) {
      *out++ = static_cast<char>('0' + fraction);
    } else if constexpr (kDecimals == 2) {
      WritePair(out, fraction);
      out += 2;
    } else if constexpr (kDecimals == 3) {
      *out++ = static_cast<char>('0' + fraction / 100);
      WritePair(out, fraction % 100);
      out += 2;
    } else {
      WritePair(out, fraction / 100);
      WritePair(out + 2, fraction % 100);
      out += 4;
    }
  }
  return out;
}

}  // namespace

char* AppendFixed(char* out, TMoney value, int decimals, char separator) noexcept {
  bool negative = value.Raw < 0;
  uint64_t raw = negative ? 0 - static_cast<uint64_t>(value.Raw) : static_cast<uint64_t>(value.Raw);
  // At most a sign, 20 digits and the separator: kMaxFixedLength is enough.
  switch (decimals) {
    case 1:
      return AppendFixedMagnitude<1>(out, raw, negative, separator);
    case 2:
      return AppendFixedMagnitude<2>(out, raw, negative, separator);
    case 3:
      return AppendFixedMagnitude<3>(out, raw, negative, separator);
    default:
      if (decimals <= 0) return AppendFixedMagnitude<0>(out, raw, negative, separator);
      return AppendFixedMagnitude<4>(out, raw, negative, separator);
  }
}

void AppendFixed(std::string& out, TMoney value, int decimals, char separator) {
  char buf[kMaxFixedLength];
  char* end = AppendFixed(buf, value, decimals, separator);
  out.append(buf, static_cast<size_t>(end - buf));
}

std::string FormatFixed(TMoney value, int decimals, char separator) {
  std::string s;
  AppendFixed(s, value, decimals, separator);
  return s;
}

char* AppendDecimal(char* out, int64_t units, int decimals, char separator) noexcept {
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  bool negative = units < 0;
  uint64_t mag = negative ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
  if (negative) *out++ = '-';
  // The digits, at least decimals + 1 of them (leading zeros where the number is shorter).
  char digits[20];
  char* end = digits + sizeof digits;
  char* start = WriteDigitsBackwards(end, mag);
  while (end - start < decimals + 1) *--start = '0';
  size_t whole = static_cast<size_t>(end - start) - static_cast<size_t>(decimals);
  for (size_t i = 0; i < whole; ++i) *out++ = start[i];
  if (decimals > 0) {
    *out++ = separator;
    for (int i = 0; i < decimals; ++i) *out++ = start[whole + static_cast<size_t>(i)];
  }
  return out;
}

void AppendDecimal(std::string& out, int64_t units, int decimals, char separator) {
  char buf[kMaxFixedLength];
  char* end = AppendDecimal(buf, units, decimals, separator);
  out.append(buf, static_cast<size_t>(end - buf));
}

void AppendFixedWidth(std::string& out, TMoney value, int decimals, char separator, int width) {
  size_t start = out.size();
  AppendFixed(out, value, decimals, separator);
  size_t len = out.size() - start;
  if (static_cast<int>(len) < width) out.insert(start, static_cast<size_t>(width) - len, ' ');
}

}  // namespace talonex
