/*
 * Checks three readers of packed decimal (BCD) bytes through two tables of parameterized cases and
 * two plain tests. Read turns the reader tag of a case into a call, so one table can mix the
 * readers and compare their results as int64_t. The first table pairs bytes with the expected
 * number; the second lists sizes that must raise EWrongBCDSize. CaseName builds the names of the
 * generated tests, and GoogleTest wants these unique, so two cases of a table must not share all
 * their fields.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BcdFuncs.h"
#include "Exception.h"

namespace talonex {
namespace {

enum class TReader { Int, Int64, Signed };

struct TBcdCase {
  TReader Reader;
  std::vector<uint8_t> Bytes;
  int64_t Expected;
};

const char* ReaderName(TReader reader) {
  switch (reader) {
    case TReader::Int:
      return "Int";
    case TReader::Int64:
      return "Int64";
    case TReader::Signed:
      return "Signed";
  }
  return "?";
}

// A case is named by its reader and its bytes in hexadecimal: "Signed_9999999000".
std::string CaseName(const TBcdCase& c) {
  std::string name = std::string(ReaderName(c.Reader)) + "_";
  for (uint8_t b : c.Bytes) {
    // Two hex digits and the terminating zero; "%02X" keeps the leading zero, so 0x07 gives "07"
    // and byte borders stay readable.
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", b);
    name += hex;
  }
  return name;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TBcdCase. Without it a failing case would be printed as raw object bytes.
void PrintTo(const TBcdCase& c, std::ostream* os) {
  *os << CaseName(c);
}

// The size travels apart from the bytes so that BcdSizeTest can ask for one that does not match
// the vector.
int64_t Read(TReader reader, const std::vector<uint8_t>& bytes, int size) {
  switch (reader) {
    case TReader::Int:
      return BcdToInt(bytes, size);
    case TReader::Int64:
      return BcdToInt64(bytes, size);
    case TReader::Signed:
      return SignedBcdToInt64(bytes, size);
  }
  return 0;
}

class BcdReadTest : public ::testing::TestWithParam<TBcdCase> {};

TEST_P(BcdReadTest, ReadsTheDigits) {
  const TBcdCase& c = GetParam();
  EXPECT_EQ(Read(c.Reader, c.Bytes, static_cast<int>(c.Bytes.size())), c.Expected);
}

// Negative results are ten's complement over the whole field, chosen by a leading digit of 8 or 9:
// 0x80 is 80 - 100 = -20, and 99 99 99 90 00 is 9999999000 - 10000000000 = -1000, while 0x79 stays
// 79. For nibbles above 9, 0xFF is 15 * 10 + 15 = 165.
INSTANTIATE_TEST_SUITE_P(
    Cases, BcdReadTest,
    ::testing::Values(
        TBcdCase{TReader::Int, {0x12, 0x34}, 1234}, TBcdCase{TReader::Int, {0x07}, 7},
        TBcdCase{TReader::Int, {0x00, 0x00, 0x00, 0x00}, 0},
        TBcdCase{TReader::Int, {0x99, 0x99, 0x99, 0x99}, 99999999},
        // Every nibble at 15: the largest sums, still inside the result types.
        TBcdCase{TReader::Int, {0xFF, 0xFF, 0xFF, 0xFF}, 166666665},
        TBcdCase{TReader::Int64, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 16666666666666665},
        // An unsigned reader gives a leading 8 or 9 no meaning.
        TBcdCase{TReader::Int64, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, 80000000000001},
        TBcdCase{TReader::Int, {0x99}, 99}, TBcdCase{TReader::Signed, {0x99}, -1},
        TBcdCase{TReader::Signed, {0x80}, -20}, TBcdCase{TReader::Signed, {0x79}, 79},
        TBcdCase{TReader::Signed, {0x99, 0x99, 0x99, 0x99, 0x99}, -1},
        TBcdCase{TReader::Signed, {0x80, 0x00, 0x00, 0x00, 0x00}, -2000000000},
        TBcdCase{TReader::Signed, {0x00, 0x00, 0x00, 0x12, 0x50}, 1250},
        TBcdCase{TReader::Signed, {0x99, 0x99, 0x99, 0x90, 0x00}, -1000},
        TBcdCase{TReader::Signed, {0x99, 0x99, 0x99, 0x99, 0x00}, -100},
        TBcdCase{TReader::Signed, {0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99}, -1},
        // Nibbles above 9 enter the sum with their value in every reader.
        TBcdCase{TReader::Int, {0x1F}, 25}, TBcdCase{TReader::Int64, {0x1F}, 25},
        TBcdCase{TReader::Signed, {0x1F}, 25}, TBcdCase{TReader::Int, {0x0A}, 10},
        TBcdCase{TReader::Int, {0xA0}, 100}, TBcdCase{TReader::Int, {0xFF}, 165}),
    [](const auto& p) { return CaseName(p.param); });

struct TSizeCase {
  TReader Reader;
  int Size;
};

// "Int64_Size9", "Signed_SizeMinus1".
std::string CaseName(const TSizeCase& c) {
  // The sign is spelled out because a test name may not contain '-'.
  return std::string(ReaderName(c.Reader)) + "_Size" + (c.Size < 0 ? "Minus" : "") +
         std::to_string(std::abs(c.Size));
}

void PrintTo(const TSizeCase& c, std::ostream* os) {
  *os << CaseName(c);
}

class BcdSizeTest : public ::testing::TestWithParam<TSizeCase> {};

TEST_P(BcdSizeTest, UnsupportedSizeRaisesWrongBcdSize) {
  const TSizeCase& c = GetParam();
  // Longer than the sizes in the table, so a refusal comes from the size itself and not from a
  // lack of bytes.
  std::vector<uint8_t> bytes(16, 0x11);
  try {
    Read(c.Reader, bytes, c.Size);
    FAIL() << "no error for size " << c.Size;
  } catch (const EWrongBCDSize& e) {
    EXPECT_STREQ(e.ClassName(), "EWrongBCDSize");
    EXPECT_EQ(e.Message(), "Wrong BCD size !\r\nSize: " + std::to_string(c.Size));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BcdSizeTest,
                         ::testing::Values(TSizeCase{TReader::Int, 5}, TSizeCase{TReader::Int, 0},
                                           TSizeCase{TReader::Int, -1}, TSizeCase{TReader::Int64, 9},
                                           TSizeCase{TReader::Int64, 0}, TSizeCase{TReader::Int64, -3},
                                           TSizeCase{TReader::Signed, 9}, TSizeCase{TReader::Signed, 0},
                                           TSizeCase{TReader::Signed, -1}),
                         [](const auto& p) { return CaseName(p.param); });

// The value would fit 32 bits, so BcdToInt refuses the five bytes for their count and not for what
// they hold.
TEST(BcdFuncs, Int64AcceptsSizesThatIntRefuses) {
  std::vector<uint8_t> bytes = {0x01, 0x23, 0x45, 0x67, 0x89};
  EXPECT_EQ(BcdToInt64(bytes, 5), 123456789);
  EXPECT_EQ(SignedBcdToInt64(bytes, 5), 123456789);
  EXPECT_THROW(BcdToInt(bytes, 5), EWrongBCDSize);
}

// The vector still owns the second byte behind the one-byte view. A reader that ignored the view's
// length would quietly return 1234, so the exception is the sole sign of the check.
TEST(BcdFuncs, SizeBeyondTheGivenBytesIsRefusedInsteadOfReadPastTheEnd) {
  std::vector<uint8_t> bytes = {0x12, 0x34};
  EXPECT_THROW(BcdToInt(std::span<const uint8_t>(bytes).first(1), 2), EWrongBCDSize);
  EXPECT_THROW(SignedBcdToInt64(std::span<const uint8_t>(bytes).first(1), 2), EWrongBCDSize);
}

}  // namespace
}  // namespace talonex
