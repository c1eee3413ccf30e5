// Windows-1251, the code page of item names once they are translated from the register's own
// character set, and of the .txt and .rtf files of the view; and UTF-8. The tables of every code page
// are in CodePages.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace talonex {

// The Unicode character of a Windows-1251 byte (0x98, unassigned, maps to U+FFFD).
char32_t Cp1251ToUnicode(uint8_t byte);
// The Windows-1251 byte of a Unicode character, or -1 when the code page has none.
int UnicodeToCp1251(char32_t ch);

// Windows-1251 bytes to UTF-8, appended to out.
void AppendCp1251AsUtf8(std::string& out, std::string_view cp1251);
std::string Cp1251ToUtf8(std::string_view cp1251);
// UTF-8 to Windows-1251; a character the code page lacks becomes `replacement`. Invalid UTF-8
// bytes are taken as Windows-1251 bytes themselves.
std::string Utf8ToCp1251(std::string_view utf8, char replacement = '?');
// Whether Utf8ToCp1251 keeps every character of the text (invalid UTF-8 bytes count as kept).
bool FitsCp1251(std::string_view utf8);

// Decodes one UTF-8 character at text[pos]; advances pos. Returns U+FFFD and advances by one byte
// on an invalid sequence. `valid` (optional) reports whether the sequence was valid.
char32_t DecodeUtf8(std::string_view text, size_t& pos, bool* valid = nullptr);
void AppendUtf8(std::string& out, char32_t ch);
// The text with every byte that is no valid UTF-8 replaced by U+FFFD (a file name of a POSIX system
// may hold such bytes; a .csv or .jsonl file may not).
std::string ValidUtf8(std::string_view text);
void AppendValidUtf8(std::string& out, std::string_view text);

// The UTF-16 units of UTF-8 text, read character by character as DecodeUtf8 reads it (and as Qt
// converts it): one per character, two beyond U+FFFF, and one (a U+FFFD) per byte of an invalid
// sequence. With `characters`, of the first that many characters only.
size_t Utf16Length(std::string_view utf8, size_t characters = SIZE_MAX) noexcept;

}  // namespace talonex
