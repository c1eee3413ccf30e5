// The Windows window's texts in the user's language. The translations are the Qt window's own
// (translations/talonex_bg.ts), turned into string tables of the program's resources when it is
// built; a text is found by its context and English source, as Qt finds it, so both windows say
// the same. Without a translation (English, or a text not translated) the source is shown.
#pragma once

#include <string>
#include <string_view>

#include "WindowLogic.h"

namespace talonex::win32 {

// Chooses the translation by the user's UI language (GetUserDefaultUILanguage): Bulgarian where it
// is Bulgarian, English otherwise. Called once at start; a test may give the language.
void LoadTranslations();
void LoadTranslations(unsigned short languageId);
// Whether a translation other than English is in use.
bool Translated();

// The text of the context in the user's language, UTF-8 and UTF-16.
std::string Tr(const char* context, std::string_view source);
std::wstring TrW(const char* context, std::string_view source);
// A text of the window logic (context "TWindowLogic") with its values in place.
std::wstring TrW(const TUserText& text);

// A menu or button text without its access-key marks, for a place that shows none (a window title,
// a tooltip): Qt and Windows mark the key the same way, "&" before the letter and "&&" for an "&" of
// the text, so a text keeps its marks where the system underlines them (menus, buttons, labels).
std::wstring WithoutAccessKey(std::wstring_view text);

}  // namespace talonex::win32
