/*
 * Checks the tables that translate a register's text bytes for each language, together with
 * FindLanguage and TranslateDeviceText, which use them. The expected tables are not copied but
 * rebuilt: Expected starts from the common scheme or from another language and applies the textual
 * rules of kRules. CharTableTest then runs once per language and compares the stored table, its
 * entry and a translation of all 256 byte values. Languages are numbered from 1, so arrays are
 * indexed with number - 1, and kRules has to keep the order of LanguageTable.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "LangTbl.h"

namespace talonex {
namespace {

// The languages with their changed positions, written as the register's documentation lists them:
// "26 to B9" maps one byte, "60-7A to C0-DA" a range onto a range in order, "63-64 to 20" a range to
// one value. The tables are checked against an expectation built from this text.
struct TLanguageRules {
  const char* Name;
  uint16_t LangId;
  int BasedOn;  // 0: the common scheme; otherwise the number of the language this one starts from
  // Rules for bytes below 0x80; Upper holds those from 0x80 up. The split is for the reader, as
  // ApplyRules treats both alike.
  const char* Lower;
  const char* Upper;
};

// The position in this array is the language number less one, and BasedOn refers to those numbers:
// Serbian (Latin) starts from 5, Serbian (Cyrillic). Inserting a row in the middle would shift
// them.
const TLanguageRules kRules[kLanguageCount] = {
    {"Bulgarian", 0x0402, 0, "26 to B9; 60-7A to C0-DA; 7B to DC; 7C-7D to DE-DF; 7E to DB; 7F to DD", ""},
    {"Lithuanian", 0x0427, 0,
     "24 to C0; 26 to B9; 28 to C6; 29 to C1; 3F to D8; 5B to C8; 5C to CB; 5D to D0; 5E to DB; 5F to DE; "
     "60-7A to C0-DA; 7B to DC; 7C-7D to DE-DF; 7E to DB; 7F to DD",
     "A8 to 3C; A9 to 3E; DC to 2F; DF to 2D; E0 to 27; FC to 2F; FE to 27"},
    {"Polish", 0x0415, 0,
     "24 to A5; 26 to A5; 27 to AF; 28 to CA; 29 to A3; 5B to C6; 5C to D1; 5D to D3; 5E to 8C; 5F to 8F; "
     "60-7F to 20",
     "A4 to 20; A7-A9 to 20"},
    {"Macedonian", 0x042F, 0,
     "24 to 81; 26 to B9; 28 to 8A; 29 to 8C; 3C to 8D; 3E to 8F; 60-7A to C0-DA; 7B to DC; 7C-7D to DE-DF; "
     "7E to A3; 7F to BD",
     ""},
    {"Serbian (Cyrillic)", 0x0C1A, 0,
     "26 to B9; 5B to C6; 5C to C8; 5D to D0; 5E to 8A; 5F to 8E; 60-68 to C0-C8; 69 to A3; 6A-78 to CA-D8; "
     "79 to 80; 7A to 8A; 7B to 8C; 7C-7D to 8E-8F; 7E to BC; 7F to 9E",
     "FB to 28; FC to 21; FD to 29; FE to 27; FF to 21"},
    {"Serbian (Latin)", 0x081A, 5, "7E to 6A", "EA to 7E"},
    {"Estonian", 0x0425, 0,
     "26 to B9; 5B to C4; 5C to D6; 5D to DC; 5E to D5; 60-7A to 40-5A; 7B to C4; 7C to D6; 7D to DC; "
     "7E to D5; 7F to 5F",
     "FB to 28; FC to 21; FD to 29; FE to 27; FF to 21"},
    {"Swedish", 0x041D, 0,
     "26 to B9; 5B to C5; 5C to C4; 5D to D6; 5E to 5F; 60-7A to 40-5A; 7B to C5; 7C to C4; 7D to D6; "
     "7E-7F to 5F",
     ""},
    {"Mongolian", 0x0450, 0,
     "26 to B9; 5B-5C to 5F; 5D to A8; 60-7A to C0-DA; 7B to DC; 7C-7D to DE-DF; 7E to DB; 7F to DD", ""},
    {"Czech", 0x0405, 0,
     "26 to B9; 5B to C1; 5C to C9; 5D to CD; 5E to D3; 5F to DA; 60 to DD; 61 to 20; 62 to C8; "
     "63-64 to 20; 65 to CF; 66-69 to 20; 6A to CC; 6B to 20; 6C to D2; 6D to D8; 6E to 8A; 6F to 20; "
     "70 to 8D; 71 to D9; 72 to 8E; 73-7F to 20",
     ""},
    {"Slovak", 0x041B, 0,
     "26 to B9; 5B to C1; 5C to C9; 5D to CD; 5E to D3; 5F to DA; 60 to DD; 61 to C4; 62 to C8; 63 to D4; "
     "64 to 20; 65 to CF; 66-6A to 20; 6B to C5; 6C to D2; 6D to C0; 6E to 8A; 6F to 20; 70 to 8D; 71 to 20; "
     "72 to 8E; 73 to BC; 74-7F to 20",
     ""},
};

// Below 0x80 a byte stands for itself. 80-DF fold down to 00-5F and E1-FF to 41-5F, so C1 and E1
// both give 41, 'A'; E0 gives a space.
TCharTable CommonScheme() {
  TCharTable t{};
  for (int c = 0; c < 256; ++c)
    t[static_cast<size_t>(c)] = static_cast<uint8_t>(c < 0x80    ? c
                                                     : c <= 0xDF ? c - 0x80
                                                     : c == 0xE0 ? 0x20
                                                                 : c - 0xA0);
  return t;
}

// Returns void because ASSERT_EQ and FAIL contain a plain return; the table therefore comes in by
// reference.
void ApplyRules(TCharTable& t, const std::string& rules) {
  std::stringstream items(rules);
  std::string item;
  while (std::getline(items, item, ';')) {
    unsigned a, b, x, y;
    int n;
    // The longest form has to be tried first: "60-7A to C0-DA" would also satisfy the next pattern
    // and map the whole range to C0. The %n is not counted in the result of sscanf, hence 4, 3 and
    // 2.
    if (std::sscanf(item.c_str(), " %x-%x to %x-%x%n", &a, &b, &x, &y, &n) == 4) {
      // A range moves in order, 60 to C0 up to 7A to DA, so both sides must be equally long.
      ASSERT_EQ(b - a, y - x) << item;
      for (unsigned c = a; c <= b; ++c) t[c] = static_cast<uint8_t>(x + (c - a));
    } else if (std::sscanf(item.c_str(), " %x-%x to %x%n", &a, &b, &x, &n) == 3) {
      for (unsigned c = a; c <= b; ++c) t[c] = static_cast<uint8_t>(x);
    } else if (std::sscanf(item.c_str(), " %x to %x%n", &a, &x, &n) == 2) {
      t[a] = static_cast<uint8_t>(x);
    } else {
      FAIL() << "cannot read rule \"" << item << "\"";
    }
  }
}

TCharTable Expected(int number) {
  const TLanguageRules& r = kRules[number - 1];
  // The base comes complete with its own Lower and Upper rules, and the rules applied afterwards
  // override it. For language 6, 7E is BC from language 5 and then becomes 6A.
  TCharTable t = r.BasedOn ? Expected(r.BasedOn) : CommonScheme();
  ApplyRules(t, r.Lower);
  ApplyRules(t, r.Upper);
  return t;
}

class CharTableTest : public ::testing::TestWithParam<int> {};

TEST_P(CharTableTest, EveryPositionFollowsTheLanguageRules) {
  int number = GetParam();
  TCharTable expected = Expected(number);
  const TCharTable& actual = CharTables[static_cast<size_t>(number - 1)];
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(actual[static_cast<size_t>(c)], expected[static_cast<size_t>(c)])
        << kRules[number - 1].Name << ", register byte 0x" << std::hex << c;
}

TEST_P(CharTableTest, EntryNameNumberAndIdentifier) {
  int number = GetParam();
  const TLanguageStru& entry = LanguageTable[static_cast<size_t>(number - 1)];
  EXPECT_STREQ(entry.Name, kRules[number - 1].Name);
  EXPECT_EQ(entry.LangNo, number);
  EXPECT_EQ(entry.LangId, kRules[number - 1].LangId);

  // A copy, because FindLanguage takes the identifier by reference and may replace it; a known one
  // must come back unchanged.
  uint16_t id = kRules[number - 1].LangId;
  EXPECT_EQ(FindLanguage(id), number);
  EXPECT_EQ(id, kRules[number - 1].LangId);
}

TEST_P(CharTableTest, TranslationUsesTheLanguageTable) {
  int number = GetParam();
  std::string all;
  // Includes the zero byte, so this also shows that translation goes by the length of the string
  // and does not stop at a zero.
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  std::string out = TranslateDeviceText(all, number);
  ASSERT_EQ(out.size(), 256u);
  TCharTable expected = Expected(number);
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(static_cast<uint8_t>(out[static_cast<size_t>(c)]), expected[static_cast<size_t>(c)]);
}

// Each language is named in its case: "Bulgarian", "SerbianCyrillic".
std::string LanguageName(int number) {
  std::string name;
  for (const char* c = kRules[number - 1].Name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
}

// Range leaves out its end value, so + 1 brings in the last language.
INSTANTIATE_TEST_SUITE_P(AllLanguages, CharTableTest, ::testing::Range(1, kLanguageCount + 1),
                         [](const auto& p) { return LanguageName(p.param); });

// The fallback also rewrites the caller's identifier to 1026 (0x0402), so number and identifier
// still match. 1051 is 0x041B, Slovak, and stays.
TEST(FindLanguage, UnknownIdentifierFallsBackToBulgarian) {
  uint16_t id = 0x0409;
  EXPECT_EQ(FindLanguage(id), 1);
  EXPECT_EQ(id, 1026);
  id = 0;
  EXPECT_EQ(FindLanguage(id), 1);
  EXPECT_EQ(id, 1026);
  id = 1051;
  EXPECT_EQ(FindLanguage(id), 11);
  EXPECT_EQ(id, 1051);
}

TEST(TranslateDeviceText, BulgarianExamples) {
  // The expected text with a zero inside is built with an explicit length; from the bare literal
  // std::string would stop after the 'A'.
  struct {
    std::string In, Out;
  } cases[] = {
      {"\x60\x61\x62", "\xC0\xC1\xC2"},
      {"\x26", "\xB9"},
      {"\xC1\xE1\xE0", "AA "},
      {"A\x80Z", std::string("A\0Z", 3)},  // 0x80 gives a zero byte that stays in the text
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TranslateDeviceText(c.In, 1), c.Out);
}

// 0 and 12 lie just outside the valid numbers 1 to 11.
TEST(TranslateDeviceText, NumberOutsideTheTableUsesBulgarian) {
  EXPECT_EQ(TranslateDeviceText("\x60", 0), "\xC0");
  EXPECT_EQ(TranslateDeviceText("\x60", 12), "\xC0");
}

}  // namespace
}  // namespace talonex
