/*
 * Checks the shared base types by their results: the byte stream, whole-file saving, port names,
 * message and money formatting, code pages, UTF-8 decoding and dates. Many tests walk a table of
 * inputs with expected values and name the failing row in the message. The file tests run on the
 * TempDir fixture, under the names ByteStreamFile and AtomicFile, so each starts in an empty
 * folder of its own. The money formatter is also compared with a slow reference on thousands of
 * generated values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ByteStream.h"
#include "CodePages.h"
#include "Cp1251.h"
#include "DateTime.h"
#include "Exception.h"
#include "Money.h"
#include "ReadFile.h"
#include "SaveFile.h"
#include "TempDirFixture.h"

namespace talonex {
namespace {

// The size is passed along, so zero bytes inside the content are kept; the stream's position is
// neither used nor moved.
std::string Text(const TByteStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Data()), s.Size());
}

TEST(ByteStream, WriteOverwritesThenGrows) {
  TByteStream s;
  s.Write("abcdef");
  EXPECT_EQ(s.Position(), 6u);
  // From 4 in a content of 6, "XY" replaces "ef" and "Z" is appended, which gives size 7.
  s.Seek(4);
  s.Write("XYZ");
  EXPECT_EQ(Text(s), "abcdXYZ");
  EXPECT_EQ(s.Position(), 7u);
}

TEST(ByteStream, ReadStopsAtTheEnd) {
  TByteStream s;
  s.Write("hello");
  s.Seek(3);
  char buf[8] = {};
  // Two bytes are left from 3 to 5, so a request for 8 is cut short and the count tells how much
  // of buf is filled.
  EXPECT_EQ(s.Read(buf, sizeof buf), 2u);
  EXPECT_EQ(std::string(buf, 2), "lo");
  // At the end a read gives 0 and leaves the position where it is; it is not an error.
  EXPECT_EQ(s.Read(buf, sizeof buf), 0u);
  EXPECT_EQ(s.Position(), 5u);
}

TEST(ByteStream, SeekIsClampedToTheContent) {
  TByteStream s;
  s.Write("0123456789");
  // The size is 10. An offset from the end is added to it, so -2 gives 8, while 5 would give 15
  // and is held at 10. A target below the start becomes 0.
  struct {
    int64_t Offset;
    TSeekOrigin Origin;
    size_t Expected;
  } cases[] = {
      {3, TSeekOrigin::Beginning, 3},
      {-1, TSeekOrigin::Beginning, 0},
      {11, TSeekOrigin::Beginning, 10},
      {-2, TSeekOrigin::End, 8},
      {5, TSeekOrigin::End, 10},
      {-100, TSeekOrigin::End, 0},
      {INT64_MAX, TSeekOrigin::Beginning, 10},
      {INT64_MIN, TSeekOrigin::Beginning, 0},
  };
  // Neither origin in the table depends on the current position, so the rows may run in any order.
  for (const auto& c : cases) EXPECT_EQ(s.Seek(c.Offset, c.Origin), c.Expected) << c.Offset;
  s.Seek(4);
  // The target is 4 - 10 = -6, which is held at 0.
  EXPECT_EQ(s.Seek(-10, TSeekOrigin::Current), 0u);
  s.Seek(4);
  EXPECT_EQ(s.Seek(2, TSeekOrigin::Current), 6u);
  EXPECT_EQ(s.Seek(INT64_MAX, TSeekOrigin::Current), 10u);  // no overflow past the largest offset
  // 10 + INT64_MAX does not fit in int64_t either, so the bound has to be applied without forming
  // that sum.
  EXPECT_EQ(s.Seek(INT64_MAX, TSeekOrigin::End), 10u);
  EXPECT_EQ(s.Seek(INT64_MIN, TSeekOrigin::End), 0u);
}

TEST(ByteStream, SetSizeZeroFillsAndKeepsThePositionInside) {
  TByteStream s;
  s.Write("abc");
  s.SetSize(5);
  // The length 5 is given because a plain C string would end at the first of the added zeros.
  EXPECT_EQ(Text(s), std::string("abc\0\0", 5));
  EXPECT_EQ(s.Position(), 3u);
  // Growing left the position at 3; shrinking below it pulls it back to the new end.
  s.SetSize(1);
  EXPECT_EQ(s.Position(), 1u);
  s.Clear();
  EXPECT_TRUE(s.Empty());
  EXPECT_EQ(s.Position(), 0u);
}

using ByteStreamFile = TempDir;

TEST_F(ByteStreamFile, SavesAndLoadsEveryByte) {
  TByteStream s;
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int i = 0; i < 256; ++i) {
    uint8_t b = static_cast<uint8_t>(i);
    s.Write(&b, 1);
  }
  s.SaveToFile(Path("a.bin"));
  TByteStream t;
  // Earlier content with the position at 3 shows that loading replaces the bytes and rewinds,
  // rather than appending.
  t.Write("old");
  t.LoadFromFile(Path("a.bin"));
  EXPECT_EQ(t.Position(), 0u);
  EXPECT_EQ(Text(t), Text(s));
}

// A stream over a file's bytes (mapped where the system maps): reading shows the file, the first change
// makes the bytes the stream's own, and neither the file nor a copy of the stream changes with it.
TEST_F(ByteStreamFile, ChangesToAFilesBytesAreTheStreamsOwn) {
  WriteFileAtomic(Path("a.bin"), std::string_view("abcdef"));
  // The second pass needs the file as the first one found it, which the read at the end of each
  // pass confirms.
  for (bool map : {true, false}) {
    SCOPED_TRACE(map ? "mapped" : "read");
    TReadFile file(Path("a.bin"));
    TReadOptions options;
    options.Map = map;
    TByteStream s(ReadFileBytes(file, options));
    // The copy is taken before the write, so it would show "abXYef" if the two went on sharing
    // bytes after the change.
    TByteStream copy = s;
    char two[2] = {};
    s.Seek(2);
    EXPECT_EQ(s.Read(two, 2), 2u);
    EXPECT_EQ(std::string(two, 2), "cd");
    s.Seek(2);
    s.Write("XY");
    EXPECT_EQ(Text(s), "abXYef");
    EXPECT_EQ(Text(copy), "abcdef");
    TByteStream moved = std::move(copy);
    EXPECT_EQ(Text(moved), "abcdef");
    // Shrinking counts as a change too: it must leave the file at its six bytes, even when the
    // stream came by a move.
    moved.SetSize(3);
    EXPECT_EQ(Text(moved), "abc");
    std::vector<uint8_t> back = ReadWholeFile(Path("a.bin"));
    EXPECT_EQ(std::string(back.begin(), back.end()), "abcdef");
  }
}

TEST_F(ByteStreamFile, LoadingAMissingFileNamesIt) {
  TByteStream s;
  try {
    s.LoadFromFile(Path("missing.bin"));
    // Reached when the load raises nothing; without it a silent success would pass the test.
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find("missing.bin"), std::string::npos);
    // With the start position 0, rfind can match at the very beginning alone, so this tests a
    // prefix.
    EXPECT_EQ(e.Message().rfind("Cannot open file \"", 0), 0u);
  }
}

TEST_F(AtomicFile, ReplacesTheWholeFile) {
  WriteFileAtomic(Path("f.txt"), std::string_view("a much longer old content"));
  // The second content is the shorter one, so a tail left over from the first would show.
  WriteFileAtomic(Path("f.txt"), std::string_view("new"));
  std::vector<uint8_t> back = ReadWholeFile(Path("f.txt"));
  EXPECT_EQ(std::string(back.begin(), back.end()), "new");
  // One entry means that no working file of the save stays beside the target.
  EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(AtomicFile, MissingFolderIsACreateError) {
  // Parent folders are not made on the way; the save fails instead.
  EXPECT_THROW(WriteFileAtomic(Path("no/such/f.txt"), std::string_view("x")), EFCreateError);
  EXPECT_THROW(ReadWholeFile(dir_.string()), EFOpenError);  // a folder is not a file
}

// The names Windows takes for its ports, as it reads them; the save routine of Windows refuses them
// before it opens anything (SaveFileWin32Test.cpp).
TEST(PortNames, AreThoseWindowsKeepsForItsPorts) {
  // Letter case, an extension, trailing dots or spaces, a colon and a leading folder do not hide a
  // port. The bytes C2 B9, C2 B2 and C2 B3 are the superscript digits 1, 2 and 3 in UTF-8, which
  // count as digits here. Numbers of two or more digits are ports behind a device prefix.
  const char* const ports[] = {
      "COM1", "com9", "COM0", "LPT1", "lpt9", "AUX", "aux", "PRN", "COM1.rcp", "COM1.txt", "aux.csv",
      "LPT1.tar.gz", "COM1.", "COM1...", "COM1 ", "COM1  .txt", "COM1:", "COM1:x", "C:\\data\\COM2.rcp",
      "C:/data/lpt3.txt", "..\\aux.csv", "C:COM1", "D:aux.csv", "\\\\server\\share\\prn.txt", "COM\xC2\xB9",
      "LPT\xC2\xB3.txt", "com\xC2\xB2", "\\\\.\\COM1", "\\\\.\\COM12", "\\\\?\\COM256", "//./com10",
      "\\\\.\\LPT7", "\\\\.\\CNCA0", "\\\\.\\PhysicalDrive0", "\\\\.\\C:\\data\\COM1.rcp"};
  for (const char* port : ports) EXPECT_TRUE(IsReservedPortName(port)) << port;
  // Near misses: COM10 without the device prefix, a port name used as a folder or as an extension,
  // and devices that are not ports, such as NUL and CON.
  const char* const files[] = {
      "COM10", "COM10.rcp", "LPT10", "COMX", "COM", "COM1x", "xCOM1", " COM1", "COM1x.rcp", "AUXI.csv",
      "PRN1", "NUL", "nul.txt", "CON", "\\\\.\\NUL", "\\\\.\\CON", "\\\\.\\CONOUT$", "\\\\.\\pipe\\talonex",
      "\\\\.\\C:\\data\\day.rcp", "\\\\?\\C:\\data\\day.rcp", "\\\\.\\C:", "C:\\COM1\\day.rcp",
      "COM1\\day.rcp", "day.COM1", "C:\\data\\", "", "COM\xC2\xB4", "COM\xC2\xB9\xC2\xB9", "/dev/ttyS0"};
  for (const char* file : files) EXPECT_FALSE(IsReservedPortName(file)) << file;
}

// The message formatter takes sizes and 64-bit numbers on every system (mingw's printf as well).
TEST(Format, SizesAndLongNumbers) {
  // 4294967296 is 2^32, whose low 32 bits are all zero, so a size cut to 32 bits would print as 0.
  EXPECT_EQ(Format("%zu|%lld|%s|%d", size_t{4294967296u}, -5LL, "x", 7), "4294967296|-5|x|7");
}

TEST(Money, FixedFormatting) {
  // Raw counts ten-thousandths, and ties go to the even digit: 12350 is 123.5 hundredths and gives
  // 1.24, and 12450 is 124.5 and gives 1.24 as well. The sign follows the rounded value: -50
  // becomes 0.00 without a minus, -51 becomes -0.01.
  struct {
    int64_t Raw;
    int Decimals;
    char Separator;
    const char* Text;
  } cases[] = {
      {12350, 2, '.', "1.24"},
      {12450, 2, '.', "1.24"},
      {-12350, 2, '.', "-1.24"},
      {12351, 2, '.', "1.24"},
      {12250, 2, '.', "1.22"},
      {-40, 2, '.', "0.00"},
      {-50, 2, '.', "0.00"},
      {-51, 2, '.', "-0.01"},
      {150, 2, '.', "0.02"},
      {5000, 2, '.', "0.50"},
      {-12000, 2, '.', "-1.20"},
      {-10000, 3, '.', "-1.000"},
      {-4, 3, '.', "0.000"},
      {-5, 3, '.', "0.000"},
      {-15, 3, '.', "-0.002"},
      {15000, 3, '.', "1.500"},
      {125000, 2, ',', "12,50"},
      {123456789, 4, '.', "12345.6789"},
      {5000, 0, '.', "0"},
      {15000, 0, '.', "2"},
      {25000, 0, '.', "2"},
      {0, 2, '.', "0.00"},
      {INT64_MAX, 4, '.', "922337203685477.5807"},
      {INT64_MIN, 2, '.', "-922337203685477.58"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFixed(TMoney{c.Raw}, c.Decimals, c.Separator), c.Text) << c.Raw;
    // AppendFixed returns the end of what it wrote, and the string is built from that range, so no
    // terminating zero is needed.
    char buf[kMaxFixedLength];
    char* end = AppendFixed(buf, TMoney{c.Raw}, c.Decimals, c.Separator);
    EXPECT_EQ(std::string(buf, end), c.Text);
  }
}

// The formatter writes its digits by tables and constant divisors; a plain reference (round half to
// even, then std::to_string) must agree on values of every length, sign and decimal count.
TEST(Money, FixedFormattingAgreesWithAPlainReference) {
  // Raw -51 with 2 decimals: the divisor is 100, the rounded value -1, the digits "1" are padded
  // to "001", the comma makes "0,01" and the sign "-0,01".
  auto reference = [](int64_t raw, int decimals) {
    int d = std::clamp(decimals, 0, 4);
    int64_t divisor = 1;
    for (int i = d; i < 4; ++i) divisor *= 10;
    int64_t rounded = DivRoundHalfEven(raw, divisor);
    std::string digits = std::to_string(rounded < 0 ? -rounded : rounded);
    // At least one digit must stand before the separator, hence d + 1 digits.
    if (digits.size() < static_cast<size_t>(d + 1))
      digits.insert(0, static_cast<size_t>(d + 1) - digits.size(), '0');
    if (d > 0) digits.insert(digits.size() - static_cast<size_t>(d), ",");
    return (rounded < 0 ? "-" : "") + digits;
  };
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 random(20241216);
  // INT64_MIN + 1 is the lowest value used, since the reference negates the number and -INT64_MIN
  // does not fit.
  std::vector<int64_t> values = {0,  1,  -1,  4,    5,     6,      49,        50,
                                 51, 99, 100, 9999, 10000, -10000, INT64_MAX, INT64_MIN + 1};
  // Powers of ten and their neighbours change the digit count, and 5 * p lands on rounding ties.
  // The last p is 10^17, so neither 5 * p nor the step to 10^18 overflows.
  for (int64_t p = 1; p < INT64_MAX / 10; p *= 10) values.insert(values.end(), {p, p - 1, -p, 5 * p, -5 * p});
  for (int i = 0; i < 20000; ++i) {
    // Magnitudes of every length below 2^63 (INT64_MIN is in the table above).
    auto v = static_cast<int64_t>(random() >> (1 + random() % 63));
    // The shift is by 1 to 63 bits, so v is not negative and can be negated.
    values.push_back(i % 2 ? v : -v);
  }
  for (int64_t raw : values)
    for (int decimals = -1; decimals <= 5; ++decimals) {
      char buf[kMaxFixedLength];
      char* end = AppendFixed(buf, TMoney{raw}, decimals, ',');
      // -1 decimals must act as 0, and 5 as 4. ASSERT stops at the first mismatch instead of
      // reporting thousands.
      ASSERT_EQ(std::string(buf, end), reference(raw, decimals))
          << raw << " with " << decimals << " decimals";
    }
}

TEST(Money, FixedWidthPadsOnTheLeftOnly) {
  std::string s = "x";
  // "-1.20" has 5 characters, so 3 spaces go between the existing "x" and the number.
  AppendFixedWidth(s, TMoney{-12000}, 2, '.', 8);
  EXPECT_EQ(s, "x   -1.20");
  s.clear();
  // A number wider than the field is written whole; the width is a minimum.
  AppendFixedWidth(s, TMoney{123456789}, 2, '.', 3);
  EXPECT_EQ(s, "12345.68");
}

TEST(Money, DivRoundHalfEven) {
  struct {
    // The last row is -922337203685477.5808 before rounding and shows that the lowest value can be
    // divided without overflow.
    int64_t Value, Divisor, Expected;
  } cases[] = {{5, 10, 0},    {15, 10, 2},   {25, 10, 2}, {26, 10, 3}, {-15, 10, -2},
               {-25, 10, -2}, {-26, 10, -3}, {14, 10, 1}, {0, 7, 0},   {INT64_MIN, 10000, -922337203685478}};
  for (const auto& c : cases) EXPECT_EQ(DivRoundHalfEven(c.Value, c.Divisor), c.Expected) << c.Value;
}

TEST(Cp1251, EveryByteSurvivesTheTripThroughUtf8) {
  for (int b = 0; b < 256; ++b) {
    if (b == 0x98) continue;  // unassigned in the code page
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(one)), one) << b;
  }
  // The unassigned byte decodes to U+FFFD, here in its UTF-8 form, so the original byte cannot be
  // recovered.
  EXPECT_EQ(Cp1251ToUtf8("\x98"), "\xEF\xBF\xBD");
}

TEST(Cp1251, Conversions) {
  EXPECT_EQ(Cp1251ToUtf8("\xD5\xCB\xDF\xC1 \xB9 1"), "ХЛЯБ № 1");
  EXPECT_EQ(Utf8ToCp1251("хляб €"), "\xF5\xEB\xFF\xE1 \x88");
  EXPECT_EQ(Utf8ToCp1251("日"), "?");                    // not in the code page
  EXPECT_EQ(Utf8ToCp1251("a\xFFz"), "a\xFFz");           // invalid UTF-8 taken as the byte itself
  // The '#' stands in for characters the code page lacks; invalid bytes pass through without it.
  EXPECT_EQ(Utf8ToCp1251("\xC0\x80", '#'), "\xC0\x80");  // overlong form is invalid
}

TEST(Cp1251, FitsTellsWhetherEveryCharacterIsKept) {
  EXPECT_TRUE(FitsCp1251("ХЛЯБ № 1 € \xC2\xA0"));
  EXPECT_TRUE(FitsCp1251("a\xFFz"));  // invalid UTF-8 is kept as its bytes
  EXPECT_FALSE(FitsCp1251("Müller"));
  EXPECT_FALSE(FitsCp1251("Škoda"));
  EXPECT_FALSE(FitsCp1251("日"));
}

// Known characters of each code page at their published places, both ways.
TEST(CodePages, KnownCharactersBothWays) {
  struct {
    int CodePage;
    uint8_t Byte;
    char32_t Ch;
  } cases[] = {
      {1250, 0xC8, U'Č'}, {1250, 0x8A, U'Š'}, {1250, 0xB3, U'ł'}, {1250, 0x9F, U'ź'}, {1250, 0xFF, U'˙'},
      {1250, 0x80, U'€'}, {1251, 0xC0, U'А'}, {1251, 0xFF, U'я'}, {1251, 0xB9, U'№'}, {1251, 0x88, U'€'},
      {1251, 0xA5, U'Ґ'}, {1252, 0xE9, U'é'}, {1252, 0x8C, U'Œ'}, {1252, 0x80, U'€'}, {1252, 0x9F, U'Ÿ'},
      {1253, 0xC1, U'Α'}, {1253, 0xD3, U'Σ'}, {1253, 0xF9, U'ω'}, {1253, 0xA2, U'Ά'}, {1254, 0xDD, U'İ'},
      {1254, 0xFE, U'ş'}, {1254, 0xF0, U'ğ'}, {1254, 0xD0, U'Ğ'}, {1257, 0xD0, U'Š'}, {1257, 0xE0, U'ą'},
      {1257, 0xEB, U'ė'}, {1257, 0xF5, U'õ'}, {1257, 0xC8, U'Č'}, {1257, 0xFF, U'˙'},
  };
  for (const auto& c : cases) {
    // The byte is turned into an int because a uint8_t would print as a character.
    SCOPED_TRACE(::testing::Message() << c.CodePage << " " << int{c.Byte});
    EXPECT_EQ(CodePageToUnicode(c.CodePage, c.Byte), c.Ch);
    EXPECT_EQ(UnicodeToCodePage(c.CodePage, c.Ch), c.Byte);
  }
}

TEST(CodePages, EveryAssignedByteRoundTripsAndUnassignedOnesGiveTheReplacement) {
  for (int codePage : {1250, 1251, 1252, 1253, 1254, 1257}) {
    ASSERT_TRUE(IsKnownCodePage(codePage));
    for (int b = 0; b < 256; ++b) {
      char32_t ch = CodePageToUnicode(codePage, static_cast<uint8_t>(b));
      if (ch == 0xFFFD) {
        // The lower half is fully assigned in each of these pages, so a gap there is an error.
        EXPECT_GE(b, 0x80);
        continue;
      }
      EXPECT_EQ(UnicodeToCodePage(codePage, ch), b) << codePage << " " << b;
    }
  }
  // Unassigned as published: 0x98 in 1251, 0x81 in 1252, 0xAA in 1253, 0xA1 in 1257.
  EXPECT_EQ(CodePageToUnicode(1251, 0x98), U'\uFFFD');
  EXPECT_EQ(CodePageToUnicode(1252, 0x81), U'\uFFFD');
  EXPECT_EQ(CodePageToUnicode(1253, 0xAA), U'\uFFFD');
  EXPECT_EQ(CodePageToUnicode(1257, 0xA1), U'\uFFFD');
  // A code page not known reads as Windows-1252 and writes nothing.
  EXPECT_FALSE(IsKnownCodePage(437));
  EXPECT_EQ(CodePageToUnicode(437, 0xE9), U'é');
  // The result is an int so that -1 can mean "no such byte" beside the values 0 to 255.
  EXPECT_EQ(UnicodeToCodePage(437, U'é'), -1);
  // The character sets of rich text.
  EXPECT_EQ(CharsetToCodePage(238), 1250);
  EXPECT_EQ(CharsetToCodePage(204), 1251);
  EXPECT_EQ(CharsetToCodePage(0), 1252);
  EXPECT_EQ(CharsetToCodePage(161), 1253);
  EXPECT_EQ(CharsetToCodePage(162), 1254);
  EXPECT_EQ(CharsetToCodePage(186), 1257);
  EXPECT_EQ(CharsetToCodePage(2), 0);
}

TEST(Cp1251, DecodeUtf8ReportsInvalidSequences) {
  struct {
    std::string Text;
    char32_t Ch;
    size_t Advance;
    bool Valid;
  } cases[] = {{"A", 'A', 1, true},
               {"Я", 0x42F, 2, true},
               {"€", 0x20AC, 3, true},
               {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
               {"\xE2\x82", 0xFFFD, 1, false},
               {"\xED\xA0\x80", 0xFFFD, 1, false},
               {"\x80", 0xFFFD, 1, false}};
  for (const auto& c : cases) {
    size_t pos = 0;
    // Starts as the opposite of the expected answer, so a decoder that leaves the flag untouched
    // fails.
    bool valid = !c.Valid;
    EXPECT_EQ(DecodeUtf8(c.Text, pos, &valid), c.Ch);
    // An invalid sequence advances by one byte, whatever its length, so that decoding resumes at
    // the next byte.
    EXPECT_EQ(pos, c.Advance);
    EXPECT_EQ(valid, c.Valid);
  }
}

// The view's columns are UTF-16 units of the text as Qt converts it: an invalid byte is one U+FFFD.
TEST(Cp1251, Utf16LengthCountsAsTheViewShowsTheText) {
  // A character beyond U+FFFF takes two units, so "a" with the emoji gives 1 + 2 = 3. The three
  // bytes of an encoded surrogate are each invalid and count 3.
  struct {
    const char* Title;
    std::string Text;
    size_t Units;
  } cases[] = {{"Ascii", "Total", 5},
               {"Cyrillic", "Хляб", 4},
               {"BeyondTheBasicPlane", "a\xF0\x9F\x98\x80", 3},
               {"InvalidByte", "a\xFF" "b", 3},
               {"CutAtTheEnd", "\xC3", 1},
               {"CutBeforeAnotherCharacter", "\xE2\x82" "a", 3},
               {"Surrogate", "\xED\xA0\x80", 3},
               {"Overlong", "\xC0\xAF", 2},
               {"LoneContinuations", "\x80\x80", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    EXPECT_EQ(Utf16Length(c.Text), c.Units);
  }
  // Of the first characters only: an invalid byte is a character of its own.
  EXPECT_EQ(Utf16Length("\xF0\x9F\x98\x80" "ab", 1), 2u);
  // The invalid byte and "Я" make up the two characters, one unit each; "b" is left out.
  EXPECT_EQ(Utf16Length("\xFF" "Яb", 2), 2u);
  // A limit beyond the end of the text counts what is there.
  EXPECT_EQ(Utf16Length("ab", 5), 2u);
}

TEST(DateTime, TryEncodeKnowsTheCalendar) {
  EXPECT_TRUE(TDateTime::TryEncode(2024, 2, 29, 23, 59, 59).has_value());
  EXPECT_FALSE(TDateTime::TryEncode(2023, 2, 29, 0, 0, 0).has_value());
  // 1900 is divisible by 100 but not by 400, so it is no leap year; 2000 is.
  EXPECT_FALSE(TDateTime::TryEncode(1900, 2, 29, 0, 0, 0).has_value());
  EXPECT_TRUE(TDateTime::TryEncode(2000, 2, 29, 0, 0, 0).has_value());
  EXPECT_FALSE(TDateTime::TryEncode(2024, 4, 31, 0, 0, 0).has_value());
  EXPECT_TRUE(TDateTime{}.IsZero());
}

}  // namespace
}  // namespace talonex
