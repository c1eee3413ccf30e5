// The single-byte Windows code pages that text of the register and files of the view come in: 1250
// (Central European: Polish, Czech, Slovak, Serbian Latin), 1251 (Cyrillic: Bulgarian, Macedonian,
// Serbian, Mongolian), 1252 (Western: Swedish), 1253 (Greek), 1254 (Turkish) and 1257 (Baltic:
// Lithuanian, Estonian). Bytes 0x00-0x7F are ASCII in every one of them.
#pragma once

#include <cstdint>

namespace talonex {

// Whether the code page is one of those above.
bool IsKnownCodePage(int codePage);
// The Unicode character of a byte in the code page; a byte the code page leaves unassigned gives
// U+FFFD. A code page that is not known is read as Windows-1252.
char32_t CodePageToUnicode(int codePage, uint8_t byte);
// The byte of a Unicode character in the code page, or -1 when the code page has none (or is not
// known).
int UnicodeToCodePage(int codePage, char32_t ch);
// The code page of a Windows character set number (as rich text names a font's \fcharset), or 0
// when it is none of the known ones.
int CharsetToCodePage(int charset);

}  // namespace talonex
