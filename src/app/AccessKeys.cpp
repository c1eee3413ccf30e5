/*
 * Works out which typed Latin letter stands in for a text's shown access key. LatinAccessKeys
 * reads both spellings of each text through AccessKey and returns one cell per text, in the order
 * given. TextOfLatinKey searches those cells, so its index is also the index of the text.
 */
#include "AccessKeys.h"

#include <algorithm>

#include "Cp1251.h"

namespace talonex {

namespace {

char32_t LatinUpper(char32_t ch) { return ch >= U'a' && ch <= U'z' ? ch - U'a' + U'A' : ch; }

bool IsLatinKey(char32_t ch) { return (ch >= U'A' && ch <= U'Z') || (ch >= U'0' && ch <= U'9'); }

}  // namespace

char32_t AccessKey(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (++i == text.size()) return 0;
    // The loop's own step then passes the second "&", so "A&&B&c" gives C.
    if (text[i] == '&') continue;  // "&&": an "&" of the text
    size_t at = i;
    bool valid = false;
    char32_t ch = DecodeUtf8(text, at, &valid);
    return valid ? LatinUpper(ch) : 0;
  }
  return 0;
}

std::vector<char> LatinAccessKeys(std::span<const TAccessText> texts) {
  std::vector<char32_t> shown, english;
  for (const TAccessText& t : texts) {
    shown.push_back(AccessKey(t.Shown));
    english.push_back(AccessKey(t.English));
  }
  std::vector<char> keys(texts.size(), 0);
  for (size_t i = 0; i < texts.size(); ++i) {
    const char32_t latin = english[i];
    if (!IsLatinKey(latin) || shown[i] == latin) continue;
    // The text's own shown key was ruled out above, so a match here belongs to another text.
    if (std::find(shown.begin(), shown.end(), latin) != shown.end()) continue;
    // Two texts with one English key: which one the user meant would be a guess.
    if (std::count(english.begin(), english.end(), latin) == 1) keys[i] = static_cast<char>(latin);
  }
  return keys;
}

int TextOfLatinKey(std::span<const char> keys, char32_t typed) {
  const char32_t key = LatinUpper(typed);
  // This also turns away 0, which would otherwise match the cells of texts without a Latin key.
  if (!IsLatinKey(key)) return -1;
  for (size_t i = 0; i < keys.size(); ++i)
    if (static_cast<char32_t>(keys[i]) == key) return static_cast<int>(i);
  return -1;
}

}  // namespace talonex
