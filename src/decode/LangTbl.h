// The register's languages and character sets. Item names come from the register in 7-bit national
// variants of ASCII; each language has a 256-entry table that gives the Windows ANSI byte of every
// register byte. The decoder always uses Bulgarian (its output is Windows-1251).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace talonex {

struct TLanguageStru {
  const char* Name;  // English name of the language
  int32_t LangNo;    // the entry's own number, 1 to 11
  uint16_t LangId;   // Windows language identifier
};

constexpr int kLanguageCount = 11;
constexpr uint16_t kLangIdBulgarian = 0x0402;

using TCharTable = std::array<uint8_t, 256>;

// Entry number n (1 to 11) is at index n - 1 of both arrays.
extern const std::array<TLanguageStru, kLanguageCount> LanguageTable;
extern const std::array<TCharTable, kLanguageCount> CharTables;

// The number (1 to 11) of the entry with this identifier, or 1 when there is none; the identifier
// is overwritten with that entry's own LangId.
int32_t FindLanguage(uint16_t& langId);

// The character table of entry langNo; a number outside 1 to 11 gives the Bulgarian table.
const TCharTable& CharTableOf(int32_t langNo);

// Every byte replaced by the entry of the language's table; the length is kept (a byte that maps to
// 0x00 stays in the text).
std::string TranslateDeviceText(std::string_view text, int32_t langNo);

}  // namespace talonex
