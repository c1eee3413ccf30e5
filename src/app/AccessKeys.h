// Access keys: the letter after "&" in a menu's, a button's or a label's text, which Alt (or, in an
// open menu, the letter alone) reaches. A translated text has its own letter, often a Cyrillic one
// that a user typing with a Latin keyboard layout cannot give; the letter of the English text then
// reaches it too, where that is no other text's key. Both windows apply this one rule: each face
// hands over the texts of one place (a menu bar with the controls of its window, one open menu) and
// turns the typed Latin letter into the text's own key.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talonex {

// The access key of a text (UTF-8): the character after a single "&" ("&&" is an "&" of the text),
// a Latin letter in upper case; 0 when the text has none.
char32_t AccessKey(std::string_view text);

// One text of a place, as shown in the user's language and as written in English (its source).
struct TAccessText {
  std::string Shown;
  std::string English;
};

// For each text of one place, the Latin letter (upper case, or a digit) that reaches it beside its
// shown key: the access key of its English text. 0 where the text needs none (its shown key is that
// letter, as in English), has none, or where the letter is taken: it is another text's shown key
// (the key a user sees wins), or the English key of two texts (neither gets it).
std::vector<char> LatinAccessKeys(std::span<const TAccessText> texts);

// The text that a typed character reaches as its Latin key (either case), -1 when none.
int TextOfLatinKey(std::span<const char> keys, char32_t typed);

}  // namespace talonex
