/*
 * Pins down the text language that BuildArchive turns into archive records, and the errors it
 * raises for bad lines. The tests pass descriptions of one record a line, then compare the
 * resulting bytes, mostly as hex text made by Hex, or the start of the error's message. One test
 * sends a description through test::Archive and decodes it with TRecorder, so that writing and
 * reading are checked against each other. The character mapping is also tested alone, through
 * EncodeDeviceText.
 */
#include <gtest/gtest.h>

#include "ArchiveBuilder.h"
#include "Recorder.h"

namespace talonex {
namespace {

// Stops at the end of bytes, so an archive that is too short gives a shorter text and a failed
// comparison, not a read past the end.
std::string Hex(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (size_t i = from; i < from + count && i < bytes.size(); ++i) {
    s.push_back(digits[bytes[i] >> 4]);
    s.push_back(digits[bytes[i] & 15]);
  }
  return s;
}

TEST(ArchiveBuilder, FieldsLandAtTheirBytes) {
  // Money is packed decimal, two digits a byte, scaled by its decimals: Price=12.50 is 1250,
  // stored in five bytes as 0000001250. A negative amount is stored as its complement to 10^10:
  // Price=-1 is -100, hence 9999999900. Version is binary with the low byte first, so -1 and
  // 4294967295 both give FFFFFFFF.
  struct {
    const char* Line;
    size_t Offset;
    const char* Bytes;
  } cases[] = {
      {"header ArchiveNo=1234 EcrId=12345678", 0, "10123400000000"},
      {"header EcrId=12345678", 28, "12345678"},
      {"header Version=1", 4, "01000000"},
      {"header Version=-1", 4, "FFFFFFFF"},
      {"header Version=4294967295", 4, "FFFFFFFF"},
      {"receipt ZReportNo=15 PluClearNo=3 EcrLogNo=1 OperatorNo=2 DecPoint=3", 0, "11001500030100020300"},
      {"receipt", 8, "02"},  // DecPoint 2 when left out
      {"receipt BonNo=34 DocNo=56", 23, "003400000000000056"},
      {"sale Code=12345678901234 Name=AB St=1 Vat=2 Group=11", 0,
       "011234567890123441420000000000000000000021"
       "11"},
      {"sale Price=12.50 Quantity=1.5", 22, "00000012500000001500"},
      {"sale Price=-1 Quantity=-1", 22, "99999999009999999000"},
      {"discount", 0, "02000100"},
      {"surcharge OnSubtotal=1 IsSum=1 TotalSum=2.40 Value=-0.01", 0, "02010001"},
      {"surcharge OnSubtotal=1 IsSum=1 TotalSum=2.40 Value=-0.01", 22, "00000002409999999999"},
      {"payment NotLast=1 PayType=9 Date=29.02.2024 Time=23:59", 0, "030109290224235900000000"},
      {"payment TotalSum2=1 EnteredSum2=2 TotalSum=3 EnteredSum=4", 12,
       "0000000100"
       "0000000200"
       "0000000300"
       "0000000400"},
      {"record Type=4", 0, "0400000000000000000000000000000000000000000000000000000000000000"},
      {"sale @0=05 @30=ABCD", 0, "05"},
      {"sale @0=05 @30=ABCD", 30, "ABCD"},
      {"raw 01 02 0a", 0, "01020A"},
      {"raw 0102 # a comment", 0, "0102"},
      {"  SALE   name=\"A B#\"   # names may hold spaces and # when quoted", 8, "412042230000"},
      {"sale Name=\"\\\"\\\\\"", 8, "225C00"},
      {"sale Name=№&АЯЪЬЮЫЭ", 8, "26A6607D7A7B7C7E7F"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = BuildArchive(c.Line);
    std::string expected = c.Bytes;
    // Two hex digits make a byte, so the length of the expected text sets how many bytes are
    // compared; the rest of the record is not looked at.
    EXPECT_EQ(Hex(bytes, c.Offset, expected.size() / 2), expected) << c.Line;
    // The other kinds fill a whole record however few fields are given. The search covers the
    // whole line, so a row with "raw" inside a name would skip this check too.
    if (std::string_view(c.Line).find("raw") == std::string_view::npos) {
      EXPECT_EQ(bytes.size(), 32u) << c.Line;
    }
  }
}

TEST(ArchiveBuilder, MoneyFollowsTheLatestDecimalPoint) {
  // Five lines give five 32-byte records, so the sales start at 0, 64 and 128, with Price 22 bytes
  // in. The first sale has no receipt before it and takes 2 decimals: 1.25 is 125. After
  // DecPoint=4, 0.0001 is 1.
  std::vector<uint8_t> bytes = BuildArchive(
      "sale Price=1.25\nreceipt DecPoint=0\nsale Price=7\nreceipt DecPoint=4\nsale Price=0.0001");
  EXPECT_EQ(Hex(bytes, 22, 5), "0000000125");
  EXPECT_EQ(Hex(bytes, 64 + 22, 5), "0000000007");
  EXPECT_EQ(Hex(bytes, 128 + 22, 5), "0000000001");
}

TEST(ArchiveBuilder, EmptyAndCommentLinesGiveNothing) {
  EXPECT_TRUE(BuildArchive("").empty());
  EXPECT_TRUE(BuildArchive("\n  \n# only a comment\r\n\t\n").empty());
  // Two records of 32 bytes: the carriage return belongs to the line end, not to the record kind.
  EXPECT_EQ(BuildArchive("header\r\nreceipt\r\n").size(), 64u);
}

TEST(ArchiveBuilder, BadLinesNameTheirNumber) {
  // Blank lines count towards the line number, as the third row shows. The lower bound of Price
  // keeps the signs apart: -20000000.01 would be stored as 10^10 - 2000000001 = 7999999999, the
  // digits of 79999999.99.
  struct {
    const char* Description;
    const char* Message;
  } cases[] = {
      {"header\nbogus", "Line 2: unknown record kind \"bogus\""},
      {"\n\nsale Prise=1", "Line 3: unknown field Prise of a sale line"},
      {"sale Price=1.234", "Line 1: Price: 1.234 has more than 2 decimals"},
      {"receipt DecPoint=0\nsale Price=0.5", "Line 2: Price: 0.5 has more than 0 decimals"},
      {"sale Quantity=1.2345", "Line 1: Quantity: 1.2345 has more than 3 decimals"},
      {"sale Price=80000000.00", "Line 1: Price: 80000000.00 does not fit the 10-digit field"},
      {"sale Price=-20000000.01", "Line 1: Price: -20000000.01 does not fit the 10-digit field"},
      {"sale Price=12a", "Line 1: Price: not a number \"12a\""},
      {"sale Price=.5", "Line 1: Price: not a number \".5\""},
      {"sale Price=99999999999999999999", "Line 1: Price: value out of range"},
      {"header ArchiveNo=10000", "Line 1: ArchiveNo: 10000 is outside 0 to 9999"},
      {"header EcrId=-1", "Line 1: EcrId: negative value \"-1\""},
      {"sale St=16", "Line 1: St: 16 is outside 0 to 15"},
      {"sale Group=1.5", "Line 1: Group: not an integer \"1.5\""},
      {"sale Name=хляб", "Line 1: Name: the character \"х\" is not in the register's character set"},
      {"sale Name=abc", "Line 1: Name: the character \"a\" is not in the register's character set"},
      {"sale Name=ABCDEFGHIJKLM", "Line 1: Name: \"ABCDEFGHIJKLM\" is longer than 12 characters"},
      {"sale Name=\"AB", "Line 1: unterminated quoted value of Name"},
      {"sale Name=\"A\"B", "Line 1: text right after the quoted value of Name"},
      {"sale Price=1 Price=2", "Line 1: field Price given twice"},
      {"sale Price", "Line 1: \"Price\" is not a Field=value pair"},
      {"sale Price=", "Line 1: field Price has no value"},
      {"sale =5", "Line 1: a value without a field name"},
      {"Price=5", "Line 1: a line starts with the kind of its record"},
      {"payment Date=1.1.2024", "Line 1: Date: \"1.1.2024\" is not dd.mm.yyyy with a year 2000-2099"},
      {"payment Date=01.01.1999", "Line 1: Date: \"01.01.1999\" is not dd.mm.yyyy"},
      {"payment Time=9:05", "Line 1: Time: \"9:05\" is not hh:mm"},
      {"raw 0", "Line 1: raw: odd number of hex digits"},
      {"raw 0G", "Line 1: raw: not a hex byte \"0G\""},
      {"raw A=1", "Line 1: raw takes hex bytes only"},
      {"sale @32=00", "Line 1: @32: 32 is outside 0 to 31"},
      {"sale @31=0000", "Line 1: @31: the bytes run past the end of the 32-byte record"},
      {"sale @x=00", "Line 1: @x: not a number \"x\""},
      {"record Type=256", "Line 1: Type: 256 is outside 0 to 255"},
  };
  for (const auto& c : cases) {
    try {
      BuildArchive(c.Description);
      ADD_FAILURE() << "no error for " << c.Description;
    } catch (const EArchiveDescriptionError& e) {
      // Only the start of the message is compared, so it may go on with further detail after the
      // text in the table.
      EXPECT_EQ(e.Message().rfind(c.Message, 0), 0u) << c.Description << "\n  gave: " << e.Message();
      EXPECT_STREQ(e.ClassName(), "EArchiveDescriptionError");
    }
  }
}

// Found by fuzzing: an empty quoted value of @N gave memcpy a null source (undefined behaviour that
// the sanitizer build reports). It overwrites nothing.
TEST(ArchiveBuilder, AnEmptyOverwriteChangesNothing) {
  EXPECT_EQ(BuildArchive("record Type=4 @8=\"\""), BuildArchive("record Type=4"));
  EXPECT_EQ(BuildArchive("sale Price=1 @0=\"\" @31=\"\""), BuildArchive("sale Price=1"));
}

TEST(ArchiveBuilder, WhatItWritesDecodesToWhatWasWritten) {
  TByteStream in = test::Archive(
      "header ArchiveNo=3 EcrId=1\n"
      "receipt DecPoint=3\n"
      "sale Code=99999999999999 Name=\"МЛЯКО 3,6%\" Price=-0.001 Quantity=0.001\n"
      "payment Date=01.03.2007 Time=09:05 TotalSum=1234567.891\n");
  test::TRecorder d;
  // The recorder is given a pointer, so the stream must stay alive until Decode has run.
  d.InStream = &in;
  d.Decode();
  // Stops the test here when the count is wrong, since the indexing below is unchecked.
  ASSERT_EQ(d.Sales.size(), 1u);
  EXPECT_EQ(d.Sales[0].Code, 99999999999999);
  // The name comes back in Windows-1251, not in the UTF-8 of the description nor in the register's
  // own codes.
  EXPECT_EQ(d.Sales[0].Name, "\xCC\xCB\xDF\xCA\xCE 3,6%");
  // TMoney counts ten-thousandths, whatever DecPoint the receipt has: -0.001 is -10 and
  // 1234567.891 is 12345678910.
  EXPECT_EQ(d.Sales[0].Price, TMoney{-10});
  EXPECT_EQ(d.Sales[0].Quantity, TMoney{10});
  EXPECT_EQ(d.Payments.at(0).DateTime, (TDateTime{2007, 3, 1, 9, 5, 0}));
  EXPECT_EQ(d.Payments.at(0).TotalSum, TMoney{12345678910});
}

TEST(EncodeDeviceText, MapsToTheBulgarianSetAndRefusesTheRest) {
  // Capital letters run on from 0x60 for А, so Б is 0x61 and Л, eleven places on, 0x6B; digits and
  // the space keep their ASCII codes.
  EXPECT_EQ(EncodeDeviceText("ХЛЯБ 1"), "\x75\x6B\x7D\x61 1");
  EXPECT_EQ(EncodeDeviceText(""), "");
  EXPECT_THROW(EncodeDeviceText("ё"), EArchiveDescriptionError);
  // The explicit length keeps the zero byte in the string; from the literal alone it would end
  // after "A", which is valid text.
  EXPECT_THROW(EncodeDeviceText(std::string("A\0B", 3)), EArchiveDescriptionError);
}

}  // namespace
}  // namespace talonex
