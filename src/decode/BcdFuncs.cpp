#include "BcdFuncs.h"

#include "Exception.h"

namespace talonex {
namespace {

[[noreturn]] void ThrowWrongSize(int size) {
  throw EWrongBCDSize(Format("Wrong BCD size !\r\nSize: %d", size));
}

// Digits of the field as one number; a nibble above 9 counts with its own value.
template <class T>
T Accumulate(std::span<const uint8_t> bytes, int size, T& power) {
  // A span shorter than the size it claims would be read past its end.
  if (static_cast<size_t>(size) > bytes.size()) ThrowWrongSize(size);
  T r = 0;
  power = 1;
  for (int i = 0; i < size; ++i) {
    uint8_t b = bytes[static_cast<size_t>(i)];
    r = static_cast<T>(r * 100 + (b >> 4) * 10 + (b & 0x0F));
    power = static_cast<T>(power * 100);
  }
  return r;
}

}  // namespace

int32_t BcdToInt(std::span<const uint8_t> bytes, int size) {
  if (size < 1 || size > 4) ThrowWrongSize(size);
  int32_t power;
  return Accumulate<int32_t>(bytes, size, power);
}

int64_t BcdToInt64(std::span<const uint8_t> bytes, int size) {
  if (size < 1 || size > 8) ThrowWrongSize(size);
  int64_t power;
  return Accumulate<int64_t>(bytes, size, power);
}

int64_t SignedBcdToInt64(std::span<const uint8_t> bytes, int size) {
  if (size < 1 || size > 8) ThrowWrongSize(size);
  int64_t power;
  int64_t r = Accumulate<int64_t>(bytes, size, power);
  return bytes[0] >= 0x80 ? r - power : r;
}

}  // namespace talonex
