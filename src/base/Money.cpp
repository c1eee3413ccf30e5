#include "Money.h"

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

// The magnitude divided by 10^(4 - decimals), rounded half to even; a constant divisor per case, so
// that the division is a multiplication.
template <uint64_t kDivisor>
inline uint64_t RoundMagnitude(uint64_t mag) noexcept {
  if constexpr (kDivisor == 1) {
    return mag;
  } else {
    uint64_t q = mag / kDivisor;
    uint64_t twice = (mag - q * kDivisor) * 2;
    if (twice > kDivisor || (twice == kDivisor && (q & 1))) ++q;
    return q;
  }
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

char* AppendFixed(char* out, TMoney value, int decimals, char separator) noexcept {
  if (decimals < 0) decimals = 0;
  if (decimals > 4) decimals = 4;
  bool negative = value.Raw < 0;
  uint64_t raw = negative ? 0 - static_cast<uint64_t>(value.Raw) : static_cast<uint64_t>(value.Raw);
  uint64_t mag;
  switch (decimals) {
    case 0:
      mag = RoundMagnitude<10000>(raw);
      break;
    case 1:
      mag = RoundMagnitude<1000>(raw);
      break;
    case 2:
      mag = RoundMagnitude<100>(raw);
      break;
    case 3:
      mag = RoundMagnitude<10>(raw);
      break;
    default:
      mag = RoundMagnitude<1>(raw);
      break;
  }
  // A value that rounds to zero carries no sign.
  if (mag == 0) negative = false;

  // At most 20 digits, the separator and the sign: kMaxFixedLength is enough. The length first, then
  // the text written from its end, two digits at a time.
  int digits = 1;
  for (uint64_t v = mag; v >= 10; v /= 10) ++digits;
  if (digits < decimals + 1) digits = decimals + 1;  // at least one digit before the separator
  int len = digits + (decimals > 0 ? 1 : 0) + (negative ? 1 : 0);
  char* p = out + len;
  for (int i = 0; i < decimals; ++i) {
    *--p = static_cast<char>('0' + mag % 10);
    mag /= 10;
  }
  if (decimals > 0) *--p = separator;
  int rest = digits - decimals;
  for (; rest >= 2; rest -= 2) {
    p -= 2;
    const char* pair = kDigitPairs + 2 * (mag % 100);
    p[0] = pair[0];
    p[1] = pair[1];
    mag /= 100;
  }
  if (rest == 1) *--p = static_cast<char>('0' + mag);
  if (negative) *--p = '-';
  return out + len;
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

void AppendFixedWidth(std::string& out, TMoney value, int decimals, char separator, int width) {
  size_t start = out.size();
  AppendFixed(out, value, decimals, separator);
  size_t len = out.size() - start;
  if (static_cast<int>(len) < width) out.insert(start, static_cast<size_t>(width) - len, ' ');
}

}  // namespace talonex
