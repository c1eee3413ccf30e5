/*
 * Converts whole texts and single characters between Windows-1251, UTF-8 and Unicode. Table
 * lookups go to CodePages.h, the bit work of UTF-8 sits in AppendUtf8 and DecodeUtf8, and the text
 * functions loop over these. Their loops end on any input because DecodeUtf8 moves the position by
 * at least one byte, even on a bad sequence. No state is kept between calls.
 */
#include "Cp1251.h"

#include <cstring>

#include "CodePages.h"

namespace talonex {

char32_t Cp1251ToUnicode(uint8_t byte) {
  return CodePageToUnicode(1251, byte);
}

int UnicodeToCp1251(char32_t ch) {
  // The letters U+0410-U+044F are 0xC0-0xFF in order; the rest is looked up.
  if (ch >= 0x0410 && ch <= 0x044F) return static_cast<int>(0xC0 + (ch - 0x0410));
  return UnicodeToCodePage(1251, ch);
}

// Expects at most U+10FFFF. U+0416 takes two bytes: 0xC0 | 0x10 gives D0 and 0x80 | 0x16 gives 96.
void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

void AppendValidUtf8(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    // Runs of ASCII whole.
    size_t start = i;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    out.append(text.substr(start, i - start));
    if (i == text.size()) break;
    start = i;
    bool valid = true;
    // A bad sequence moves i by one byte only, so E2 82 at the end of the text gives two U+FFFD.
    char32_t ch = DecodeUtf8(text, i, &valid);
    if (valid)
      out.append(text.substr(start, i - start));
    else
      AppendUtf8(out, ch);
  }
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendValidUtf8(out, text);
  return out;
}

void AppendCp1251AsUtf8(std::string& out, std::string_view cp1251) {
  for (char c : cp1251) {
    auto b = static_cast<uint8_t>(c);
    if (b < 0x80)
      out.push_back(c);
    else
      AppendUtf8(out, Cp1251ToUnicode(b));
  }
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
  std::string out;
  // Only a first estimate: U+20AC needs three bytes, and the string may then grow.
  out.reserve(cp1251.size() * 2);
  AppendCp1251AsUtf8(out, cp1251);
  return out;
}

// pos must be below s.size(), since the first byte is read at once.
char32_t DecodeUtf8(std::string_view s, size_t& pos, bool* valid) {
  auto b0 = static_cast<uint8_t>(s[pos]);
  // Bytes after a bad lead byte are read anew, so C3 41 gives U+FFFD and then the letter A.
  auto bad = [&]() -> char32_t {
    ++pos;
    if (valid) *valid = false;
    return 0xFFFD;
  };
  if (valid) *valid = true;
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int len;
  char32_t cp;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return bad();
  }
  // Tested before the loop, which then reads within the text.
  if (pos + static_cast<size_t>(len) > s.size()) return bad();
  for (int i = 1; i < len; ++i) {
    auto b = static_cast<uint8_t>(s[pos + static_cast<size_t>(i)]);
    if ((b & 0xC0) != 0x80) return bad();
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are invalid.
  if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return bad();
  // Moved only after every check, because bad() counts its one byte from the lead byte.
  pos += static_cast<size_t>(len);
  return cp;
}

size_t Utf16Length(std::string_view utf8, size_t characters) noexcept {
  size_t units = 0;
  size_t pos = 0;
  // Eight ASCII bytes at a time, most of the journal's text, while whole characters are counted.
  if (characters == SIZE_MAX) {
    // The mask keeps the top bit of each byte, so one byte of 0x80 or more ends this loop; the
    // loop below takes over there, and also for a tail under eight bytes.
    while (pos + 8 <= utf8.size()) {
      uint64_t word;
      std::memcpy(&word, utf8.data() + pos, 8);
      if (word & 0x8080808080808080ull) break;
      pos += 8;
      units += 8;
    }
  }
  for (; pos < utf8.size() && characters > 0; --characters) {
    // ASCII, most of the journal's text, without a decoder call.
    if (static_cast<uint8_t>(utf8[pos]) < 0x80) {
      ++pos;
      ++units;
    } else {
      units += DecodeUtf8(utf8, pos) > 0xFFFF ? 2 : 1;
    }
  }
  return units;
}

bool FitsCp1251(std::string_view utf8) {
  size_t pos = 0;
  while (pos < utf8.size()) {
    if (static_cast<uint8_t>(utf8[pos]) < 0x80) {
      ++pos;
      continue;
    }
    bool valid = true;
    char32_t ch = DecodeUtf8(utf8, pos, &valid);
    if (valid && UnicodeToCp1251(ch) < 0) return false;
  }
  return true;
}

std::string Utf8ToCp1251(std::string_view utf8, char replacement) {
  std::string out;
  // Enough for the whole result, as every character read gives one byte.
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t start = pos;
    bool valid = true;
    char32_t ch = DecodeUtf8(utf8, pos, &valid);
    if (!valid) {
      // Copies the one byte DecodeUtf8 stepped over: CF F0, no valid UTF-8, comes out as CF F0.
      out.push_back(utf8[start]);
      continue;
    }
    int b = UnicodeToCp1251(ch);
    out.push_back(b < 0 ? replacement : static_cast<char>(b));
  }
  return out;
}

}  // namespace talonex
