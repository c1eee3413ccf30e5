#include "Translate.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Win32Text.h"

namespace talonex::win32 {
namespace {

// The build (cmake/TsToRc.cmake) gives each translated message one string id from
// TALONEX_TRANSLATION_FIRST_ID on: the language-neutral table holds its key there (context, "|",
// English source), the table of the translation's language the translated text.
constexpr unsigned kFirstId = TALONEX_TRANSLATION_FIRST_ID;
constexpr char kKeySeparator = '|';

struct TTranslation {
  std::unordered_map<std::string, std::string> Texts;  // key -> translated text, UTF-8
};
TTranslation& Translation() {
  static TTranslation translation;
  return translation;
}

std::string Key(const char* context, std::string_view source) {
  std::string key(context);
  key += kKeySeparator;
  key += source;
  return key;
}

// The 16 strings of one string-table resource block (block n holds the ids 16 * (n - 1) to
// 16 * n - 1, each a count of UTF-16 units followed by them; an unused id has count 0); nothing
// when the program has no such block in that language.
std::optional<std::vector<std::wstring>> StringBlock(HMODULE module, unsigned block, LANGID language) {
  HRSRC found = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(static_cast<WORD>(block)), language);
  if (!found) return std::nullopt;
  HGLOBAL loaded = LoadResource(module, found);
  const auto* data = static_cast<const wchar_t*>(loaded ? LockResource(loaded) : nullptr);
  if (!data) return std::nullopt;
  const wchar_t* end = data + SizeofResource(module, found) / sizeof(wchar_t);
  std::vector<std::wstring> strings;
  for (int i = 0; i < 16 && data < end; ++i) {
    size_t count = *data++;
    size_t length = std::min(count, static_cast<size_t>(end - data));
    strings.emplace_back(data, length);
    data += length;
  }
  strings.resize(16);
  return strings;
}

// The language of the block's table in the primary language, where it has one.
std::optional<LANGID> TableLanguage(HMODULE module, unsigned block, WORD primary) {
  struct TSearch {
    WORD Primary;
    std::optional<LANGID> Found;
  } search{primary, std::nullopt};
  EnumResourceLanguagesW(
      module, RT_STRING, MAKEINTRESOURCEW(static_cast<WORD>(block)),
      [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) -> BOOL {
        auto* s = reinterpret_cast<TSearch*>(param);
        if (PRIMARYLANGID(language) != s->Primary) return TRUE;
        s->Found = language;
        return FALSE;
      },
      reinterpret_cast<LONG_PTR>(&search));
  return search.Found;
}

}  // namespace

void LoadTranslations() { LoadTranslations(GetUserDefaultUILanguage()); }

void LoadTranslations(unsigned short languageId) {
  auto& texts = Translation().Texts;
  texts.clear();
  // English is the source: no table. Any other language: its table where the program has one.
  WORD primary = PRIMARYLANGID(languageId);
  if (primary == LANG_ENGLISH || primary == LANG_NEUTRAL) return;
  const LANGID neutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
  HMODULE module = GetModuleHandleW(nullptr);
  // The system falls back to another language where a block has none in the one asked for: the
  // languages the first block has tell which table is there.
  std::optional<LANGID> language = TableLanguage(module, kFirstId / 16 + 1, primary);
  if (!language) return;
  // The blocks follow each other up to the last translation.
  for (unsigned block = kFirstId / 16 + 1; block <= 4096; ++block) {
    auto keys = StringBlock(module, block, neutral);
    if (!keys) break;
    auto translated = StringBlock(module, block, *language);
    if (!translated) break;
    for (size_t i = 0; i < 16; ++i) {
      if ((*keys)[i].empty() || (*translated)[i].empty()) continue;
      texts.emplace(Utf8FromWide((*keys)[i]), Utf8FromWide((*translated)[i]));
    }
  }
}

bool Translated() { return !Translation().Texts.empty(); }

std::string Tr(const char* context, std::string_view source) {
  const auto& texts = Translation().Texts;
  if (texts.empty()) return std::string(source);
  auto found = texts.find(Key(context, source));
  return found == texts.end() ? std::string(source) : found->second;
}

std::wstring TrW(const char* context, std::string_view source) { return WideFromUtf8(Tr(context, source)); }

std::wstring TrW(const TUserText& text) { return WideFromUtf8(FillArgs(Tr("TWindowLogic", text.Source), text.Args)); }

std::wstring WithoutAccessKey(std::wstring_view text) {
  std::wstring plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "&&" is one "&" of the text; a single "&" marks the next letter.
    if (text[i] == L'&' && ++i == text.size()) break;
    plain += text[i];
  }
  return plain;
}

}  // namespace talonex::win32
