// Readers of the packed-BCD fields of the receipt archive. Each takes the bytes of one field
// (most significant byte first, high nibble the more significant digit) and its size in bytes.
// Nibbles are not checked: a nibble of 10 to 15 enters the sum with that value.
#pragma once

#include <cstdint>
#include <span>

namespace talonex {

// Unsigned field of 1 to 4 bytes. Raises EWrongBCDSize for any other size.
int32_t BcdToInt(std::span<const uint8_t> bytes, int size);
// Unsigned field of 1 to 8 bytes. Raises EWrongBCDSize for any other size.
int64_t BcdToInt64(std::span<const uint8_t> bytes, int size);
// Signed field of 1 to 8 bytes in ten's complement: a first digit of 8 or more makes the value
// R - 10^(2 * size). Raises EWrongBCDSize for any other size.
int64_t SignedBcdToInt64(std::span<const uint8_t> bytes, int size);

}  // namespace talonex
