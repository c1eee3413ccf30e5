/*
 * Turns text bytes from the register into Windows ANSI bytes through one 256-entry table per
 * language. Each table is computed at compile time: a builder takes the common scheme of
 * BaseTable, or another language's finished table, and lets Apply overwrite single entries. At run
 * time FindLanguage turns a Windows language identifier into an entry number, CharTableOf turns
 * that number into a table, and TranslateDeviceText looks up each byte in it. Nothing here changes
 * after start-up, so the functions share only constant data.
 */
#include "LangTbl.h"

#include <initializer_list>

namespace talonex {

// The order must match CharTables, and LangNo must stay index + 1: FindLanguage returns LangNo,
// and CharTableOf subtracts 1 from it to index the other array. The first entry is also the
// fallback for an unknown identifier.
const std::array<TLanguageStru, kLanguageCount> LanguageTable = {{
    {"Bulgarian", 1, 0x0402},
    {"Lithuanian", 2, 0x0427},
    {"Polish", 3, 0x0415},
    {"Macedonian", 4, 0x042F},
    {"Serbian (Cyrillic)", 5, 0x0C1A},
    {"Serbian (Latin)", 6, 0x081A},
    {"Estonian", 7, 0x0425},
    {"Swedish", 8, 0x041D},
    {"Mongolian", 9, 0x0450},
    {"Czech", 10, 0x0405},
    {"Slovak", 11, 0x041B},
}};

namespace {

// One change of a table: register bytes First..Last map either onto Target, Target+1, ... in order
// (Onto) or all to the single byte Target.
struct TMapRule {
  // Last is inclusive, so a rule for one byte has First equal to Last.
  uint8_t First, Last, Target;
  bool Onto;
};

constexpr TMapRule One(uint8_t from, uint8_t to) {
  return {from, from, to, false};
}
constexpr TMapRule Range(uint8_t first, uint8_t last, uint8_t target) {
  return {first, last, target, true};
}
constexpr TMapRule Fill(uint8_t first, uint8_t last, uint8_t value) {
  return {first, last, value, false};
}

// Every table starts from one scheme: the lower half unchanged; 0x80-0xDF less 0x80, 0xE0 a space,
// 0xE1-0xFF less 0xA0.
constexpr TCharTable BaseTable() {
  // The counter is an int because a uint8_t could never reach 256 and the loop would not end.
  // Examples: 0x85 gives 0x05, while 0xC1 and 0xE1 both give 0x41.
  TCharTable t{};
  for (int c = 0; c < 256; ++c) {
    int v = c;
    if (c >= 0x80 && c <= 0xDF)
      v = c - 0x80;
    else if (c == 0xE0)
      v = 0x20;
    else if (c >= 0xE1)
      v = c - 0xA0;
    t[static_cast<size_t>(c)] = static_cast<uint8_t>(v);
  }
  return t;
}

// Rules run in order, so a later one wins where two cover the same byte. They are keyed by the
// register byte, not by the value already in the table: One(0x26, 0xB9) leaves 0xA6 at 0x26. With
// Range(0x60, 0x7A, 0xC0), byte 0x61 gives 0xC0 + 1 = 0xC1.
constexpr void Apply(TCharTable& t, std::initializer_list<TMapRule> rules) {
  for (const TMapRule& r : rules)
    for (int c = r.First; c <= r.Last; ++c)
      t[static_cast<size_t>(c)] = static_cast<uint8_t>(r.Onto ? r.Target + (c - r.First) : r.Target);
}

// The Cyrillic capitals of the Bulgarian, Macedonian and Mongolian sets (0x60-0x7D).
#define CYRILLIC_CAPITALS Range(0x60, 0x7A, 0xC0), One(0x7B, 0xDC), Range(0x7C, 0x7D, 0xDE)

// CYRILLIC_CAPITALS skips the values 0xDB and 0xDD; 0x7E and 0x7F supply them here, so 0x60-0x7F
// cover 0xC0-0xDF with no value repeated.
constexpr TCharTable Bulgarian() {
  TCharTable t = BaseTable();
  Apply(t, {One(0x26, 0xB9), CYRILLIC_CAPITALS, One(0x7E, 0xDB), One(0x7F, 0xDD)});
  return t;
}

constexpr TCharTable Lithuanian() {
  TCharTable t = BaseTable();
  Apply(t, {One(0x24, 0xC0), One(0x26, 0xB9), One(0x28, 0xC6), One(0x29, 0xC1), One(0x3F, 0xD8),
            One(0x5B, 0xC8), One(0x5C, 0xCB), One(0x5D, 0xD0), One(0x5E, 0xDB), One(0x5F, 0xDE),
            CYRILLIC_CAPITALS, One(0x7E, 0xDB), One(0x7F, 0xDD)});
  // These rules change the upper half, which the first Apply leaves on the base scheme: 0xDC and
  // 0xFC, both 0x5C there, become a slash (0x2F).
  Apply(t, {One(0xA8, 0x3C), One(0xA9, 0x3E), One(0xDC, 0x2F), One(0xDF, 0x2D), One(0xE0, 0x27),
            One(0xFC, 0x2F), One(0xFE, 0x27)});
  return t;
}

constexpr TCharTable Polish() {
  TCharTable t = BaseTable();
  Apply(t,
        {One(0x24, 0xA5), One(0x26, 0xA5), One(0x27, 0xAF), One(0x28, 0xCA), One(0x29, 0xA3), One(0x5B, 0xC6),
         One(0x5C, 0xD1), One(0x5D, 0xD3), One(0x5E, 0x8C), One(0x5F, 0x8F), Fill(0x60, 0x7F, 0x20)});
  // The base scheme would give $, ', ( and ) for these four bytes; they become spaces.
  Apply(t, {One(0xA4, 0x20), Fill(0xA7, 0xA9, 0x20)});
  return t;
}

constexpr TCharTable Macedonian() {
  TCharTable t = BaseTable();
  Apply(t, {One(0x24, 0x81), One(0x26, 0xB9), One(0x28, 0x8A), One(0x29, 0x8C), One(0x3C, 0x8D),
            One(0x3E, 0x8F), CYRILLIC_CAPITALS, One(0x7E, 0xA3), One(0x7F, 0xBD)});
  return t;
}

// The run from 0xC0 is split at 0x69, which takes 0xA3 instead of 0xC9; the next range resumes at
// 0xCA, so 0x78 gives 0xD8.
constexpr TCharTable SerbianCyrillic() {
  TCharTable t = BaseTable();
  Apply(t,
        {One(0x26, 0xB9), One(0x5B, 0xC6), One(0x5C, 0xC8), One(0x5D, 0xD0), One(0x5E, 0x8A), One(0x5F, 0x8E),
         Range(0x60, 0x68, 0xC0), One(0x69, 0xA3), Range(0x6A, 0x78, 0xCA), One(0x79, 0x80), One(0x7A, 0x8A),
         One(0x7B, 0x8C), Range(0x7C, 0x7D, 0x8E), One(0x7E, 0xBC), One(0x7F, 0x9E)});
  Apply(t, {One(0xFB, 0x28), One(0xFC, 0x21), One(0xFD, 0x29), One(0xFE, 0x27), One(0xFF, 0x21)});
  return t;
}

constexpr TCharTable SerbianLatin() {
  // Starts from the finished Cyrillic table, so an edit to SerbianCyrillic() changes this table
  // too, except at 0x7E and 0xEA.
  TCharTable t = SerbianCyrillic();
  Apply(t, {One(0x7E, 0x6A), One(0xEA, 0x7E)});
  return t;
}

// Small letters fold to capitals: 0x61 gives 0x41. The national letters follow suit, with
// 0x7B-0x7E repeating the values of 0x5B-0x5E.
constexpr TCharTable Estonian() {
  TCharTable t = BaseTable();
  Apply(t, {One(0x26, 0xB9), One(0x5B, 0xC4), One(0x5C, 0xD6), One(0x5D, 0xDC), One(0x5E, 0xD5),
            Range(0x60, 0x7A, 0x40), One(0x7B, 0xC4), One(0x7C, 0xD6), One(0x7D, 0xDC), One(0x7E, 0xD5),
            One(0x7F, 0x5F)});
  Apply(t, {One(0xFB, 0x28), One(0xFC, 0x21), One(0xFD, 0x29), One(0xFE, 0x27), One(0xFF, 0x21)});
  return t;
}

constexpr TCharTable Swedish() {
  TCharTable t = BaseTable();
  Apply(t,
        {One(0x26, 0xB9), One(0x5B, 0xC5), One(0x5C, 0xC4), One(0x5D, 0xD6), One(0x5E, 0x5F),
         Range(0x60, 0x7A, 0x40), One(0x7B, 0xC5), One(0x7C, 0xC4), One(0x7D, 0xD6), Fill(0x7E, 0x7F, 0x5F)});
  return t;
}

// Differs from Bulgarian() only at 0x5B-0x5D.
constexpr TCharTable Mongolian() {
  TCharTable t = BaseTable();
  Apply(t, {One(0x26, 0xB9), Fill(0x5B, 0x5C, 0x5F), One(0x5D, 0xA8), CYRILLIC_CAPITALS, One(0x7E, 0xDB),
            One(0x7F, 0xDD)});
  return t;
}

// The rules name every byte from 0x5B to 0x7F; those without a letter become spaces rather than
// keep their ASCII meaning.
constexpr TCharTable Czech() {
  TCharTable t = BaseTable();
  Apply(t, {One(0x26, 0xB9), One(0x5B, 0xC1),        One(0x5C, 0xC9), One(0x5D, 0xCD), One(0x5E, 0xD3),
            One(0x5F, 0xDA), One(0x60, 0xDD),        One(0x61, 0x20), One(0x62, 0xC8), Fill(0x63, 0x64, 0x20),
            One(0x65, 0xCF), Fill(0x66, 0x69, 0x20), One(0x6A, 0xCC), One(0x6B, 0x20), One(0x6C, 0xD2),
            One(0x6D, 0xD8), One(0x6E, 0x8A),        One(0x6F, 0x20), One(0x70, 0x8D), One(0x71, 0xD9),
            One(0x72, 0x8E), Fill(0x73, 0x7F, 0x20)});
  return t;
}

// Differs from Czech() in seven bytes: 0x61, 0x63, 0x6A, 0x6B, 0x6D, 0x71 and 0x73.
constexpr TCharTable Slovak() {
  TCharTable t = BaseTable();
  Apply(t, {One(0x26, 0xB9), One(0x5B, 0xC1), One(0x5C, 0xC9),        One(0x5D, 0xCD), One(0x5E, 0xD3),
            One(0x5F, 0xDA), One(0x60, 0xDD), One(0x61, 0xC4),        One(0x62, 0xC8), One(0x63, 0xD4),
            One(0x64, 0x20), One(0x65, 0xCF), Fill(0x66, 0x6A, 0x20), One(0x6B, 0xC5), One(0x6C, 0xD2),
            One(0x6D, 0xC0), One(0x6E, 0x8A), One(0x6F, 0x20),        One(0x70, 0x8D), One(0x71, 0x20),
            One(0x72, 0x8E), One(0x73, 0xBC), Fill(0x74, 0x7F, 0x20)});
  return t;
}

#undef CYRILLIC_CAPITALS

}  // namespace

// Built at compile time: constant data for the whole run.
constinit const std::array<TCharTable, kLanguageCount> CharTables = {
    Bulgarian(), Lithuanian(), Polish(),    Macedonian(), SerbianCyrillic(), SerbianLatin(),
    Estonian(),  Swedish(),    Mongolian(), Czech(),      Slovak(),
};

int32_t FindLanguage(uint16_t& langId) {
  // Preset to the first entry, so an identifier that matches nothing, such as 0x0409, comes back
  // as 0x0402 with number 1.
  const TLanguageStru* found = &LanguageTable[0];
  for (const TLanguageStru& entry : LanguageTable) {
    if (entry.LangId == langId) {
      found = &entry;
      break;
    }
  }
  langId = found->LangId;
  return found->LangNo;
}

const TCharTable& CharTableOf(int32_t langNo) {
  if (langNo < 1 || langNo > kLanguageCount) langNo = 1;
  return CharTables[static_cast<size_t>(langNo - 1)];
}

std::string TranslateDeviceText(std::string_view text, int32_t langNo) {
  const TCharTable& table = CharTableOf(langNo);
  std::string out(text.size(), '\0');
  // The cast to uint8_t must come before the lookup: where char is signed, byte 0xE1 is -31 and
  // would index far outside the table.
  for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(table[static_cast<uint8_t>(text[i])]);
  return out;
}

}  // namespace talonex
