#include "Money.h"

namespace talonex {

namespace {
constexpr int64_t kPow10[] = {1, 10, 100, 1000, 10000};
}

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

char* AppendFixed(char* out, TMoney value, int decimals, char separator) noexcept {
  if (decimals < 0) decimals = 0;
  if (decimals > 4) decimals = 4;
  int64_t scaled = DivRoundHalfEven(value.Raw, kPow10[4 - decimals]);
  bool negative = scaled < 0;
  uint64_t mag = negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);

  // At most 19 digits, the separator and the sign: kMaxFixedLength is enough.
  char buf[kMaxFixedLength];
  int len = 0;
  // Digits from the least significant, the separator after `decimals` of them.
  int digits = 0;
  do {
    if (decimals > 0 && digits == decimals) buf[len++] = separator;
    buf[len++] = static_cast<char>('0' + mag % 10);
    mag /= 10;
    ++digits;
  } while (mag != 0 || digits <= decimals);
  if (negative) buf[len++] = '-';  // scaled != 0 here, so a zero never carries a sign
  for (int i = len - 1; i >= 0; --i) *out++ = buf[i];
  return out;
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
