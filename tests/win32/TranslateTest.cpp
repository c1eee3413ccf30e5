// The Windows window's translations: built from translations/talonex_bg.ts into string tables of this
// program's resources and read back as the window reads them. The expected texts are read from the
// .ts file itself, so every finished translation is checked, whatever it holds (quotes, ";", line
// ends, "&").
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Translate.h"

namespace talonex::win32 {
namespace {

const LANGID kBulgarian = MAKELANGID(LANG_BULGARIAN, SUBLANG_DEFAULT);
const LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

struct TMessage {
  std::string Context, Source, Translation;
};

// The content of an XML element as text: entities and character references (ASCII ones are all a
// translation file has) resolved.
std::string XmlText(std::string_view raw) {
  std::string text;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      text += raw[i];
      continue;
    }
    size_t end = raw.find(';', i);
    std::string_view entity = raw.substr(i + 1, end - i - 1);
    if (entity == "amp") text += '&';
    else if (entity == "lt") text += '<';
    else if (entity == "gt") text += '>';
    else if (entity == "quot") text += '"';
    else if (entity == "apos") text += '\'';
    else if (entity.starts_with("#x")) text += static_cast<char>(std::stoi(std::string(entity.substr(2)), nullptr, 16));
    else if (entity.starts_with("#")) text += static_cast<char>(std::stoi(std::string(entity.substr(1))));
    else ADD_FAILURE() << "entity " << entity;
    i = end;
  }
  return text;
}

// What lies between open and close in text from pos on; empty when open is not there.
std::string_view Between(std::string_view text, std::string_view open, std::string_view close) {
  size_t begin = text.find(open);
  if (begin == std::string_view::npos) return {};
  begin += open.size();
  return text.substr(begin, text.find(close, begin) - begin);
}

// The messages of the .ts file with a finished translation that the window can ask for: no
// unfinished, vanished or obsolete one, no plural forms, no disambiguating comment.
std::vector<TMessage> FinishedMessages() {
  std::ifstream file(TALONEX_SOURCE_DIR "/translations/talonex_bg.ts", std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  std::string ts = content.str();
  std::vector<TMessage> messages;
  for (size_t c = ts.find("<context>"); c != std::string::npos; c = ts.find("<context>", c + 1)) {
    std::string_view context = std::string_view(ts).substr(c, ts.find("</context>", c) - c);
    std::string name = XmlText(Between(context, "<name>", "</name>"));
    for (size_t m = context.find("<message"); m != std::string_view::npos; m = context.find("<message", m + 1)) {
      std::string_view message = context.substr(m, context.find("</message>", m) - m);
      std::string_view head = message.substr(0, message.find('>'));
      if (head.find("numerus=\"yes\"") != std::string_view::npos || !Between(message, "<comment>", "<").empty())
        continue;
      std::string_view translationHead = Between(message, "<translation", ">");
      std::string_view translation = Between(message, "<translation" + std::string(translationHead) + ">", "</translation>");
      if (translationHead.find("type=") != std::string_view::npos || translation.empty()) continue;
      messages.push_back({name, XmlText(Between(message, "<source>", "</source>")), XmlText(translation)});
    }
  }
  return messages;
}

class Translate : public ::testing::Test {
 protected:
  void TearDown() override { LoadTranslations(kEnglish); }
};

TEST_F(Translate, EveryFinishedMessageOfTheTranslationFileIsFound) {
  LoadTranslations(kBulgarian);
  ASSERT_TRUE(Translated());
  std::vector<TMessage> messages = FinishedMessages();
  ASSERT_GE(messages.size(), 150u);
  std::set<std::string> contexts;
  int withQuote = 0, withSemicolon = 0, withLineEnd = 0, withAmpersand = 0;
  for (const TMessage& m : messages) {
    EXPECT_EQ(Tr(m.Context.c_str(), m.Source), m.Translation) << m.Context << ": " << m.Source;
    contexts.insert(m.Context);
    withQuote += m.Source.find('"') != std::string::npos;
    withSemicolon += m.Source.find(';') != std::string::npos;
    withLineEnd += m.Source.find('\n') != std::string::npos;
    withAmpersand += m.Source.find('&') != std::string::npos;
  }
  // The file's hard cases were among them.
  EXPECT_GT(withQuote, 0);
  EXPECT_GT(withSemicolon, 0);
  EXPECT_GT(withLineEnd, 0);
  EXPECT_GT(withAmpersand, 0);
  for (const char* context : {"TfmMain", "TWindowLogic", "Usage", "TSmallProgressForm"}) EXPECT_TRUE(contexts.count(context)) << context;
}

TEST_F(Translate, KnownTextsInBulgarian) {
  LoadTranslations(kBulgarian);
  EXPECT_EQ(TrW("TfmMain", "&File"), L"&Файл");
  EXPECT_EQ(TrW("TfmMain", "&Print..."), L"Пе&чат...");
  // A text of the window logic with its value filled in after translating (the value is never
  // looked into: "%2" in a file name stays).
  EXPECT_EQ(TrW(TUserText{"%1 already exists.\nDo you want to replace it?", {"C:\\j\\a%2.bin"}}),
            L"C:\\j\\a%2.bin вече съществува.\nДа бъде ли заменен?");
  EXPECT_EQ(TrW(TUserText{"Saved to %1", {"x.bin"}}), L"Записано в x.bin");
  EXPECT_EQ(TrW("Usage", "  settings  %1\n  log       %2 (the previous one: %3)\n"),
            L"  настройки  %1\n  дневник    %2 (предишният: %3)\n");
}

TEST_F(Translate, EnglishAndUnknownTextsGiveTheSource) {
  LoadTranslations(kEnglish);
  EXPECT_FALSE(Translated());
  EXPECT_EQ(TrW("TfmMain", "&File"), L"&File");
  EXPECT_EQ(TrW(TUserText{"Saved to %1", {"x.bin"}}), L"Saved to x.bin");
  // A language without a table of its own.
  LoadTranslations(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN));
  EXPECT_FALSE(Translated());
  EXPECT_EQ(Tr("TfmMain", "&File"), "&File");
  LoadTranslations(kBulgarian);
  EXPECT_EQ(Tr("TfmMain", "No such text"), "No such text");
  EXPECT_EQ(Tr("TfmMain", ""), "");
  // The context counts: "&File" is translated in the main window's context only.
  EXPECT_EQ(Tr("TFindBar", "&File"), "&File");
  EXPECT_EQ(Tr("TFindBar", "Close"), "Затваряне");
  // A text made of a context and a source split elsewhere is no key.
  EXPECT_EQ(Tr("TfmMain|&File", ""), "");
}

TEST_F(Translate, ChosenByTheUserInterfaceLanguage) {
  LANGID ui = GetUserDefaultUILanguage();
  LoadTranslations();
  EXPECT_EQ(Translated(), PRIMARYLANGID(ui) == LANG_BULGARIAN) << std::hex << ui;
  // Run under a Bulgarian locale, Wine must say so.
  if (const char* expected = std::getenv("TALONEX_EXPECT_UI_LANGUAGE"); expected && std::string(expected) == "bg") {
    EXPECT_EQ(PRIMARYLANGID(ui), LANG_BULGARIAN) << std::hex << ui;
    EXPECT_EQ(TrW("TfmMain", "&File"), L"&Файл");
  }
}

TEST(WithoutAccessKey, DropsTheMarksAndKeepsADoubledAmpersand) {
  struct TCase {
    const wchar_t* Text;
    const wchar_t* Plain;
  };
  for (TCase c : {TCase{L"&File", L"File"}, TCase{L"Пе&чат...", L"Печат..."}, TCase{L"Save && exit", L"Save & exit"},
                  TCase{L"&&&Both", L"&Both"}, TCase{L"No mark", L"No mark"}, TCase{L"End&", L"End"},
                  TCase{L"", L""}})
    EXPECT_EQ(WithoutAccessKey(c.Text), c.Plain) << c.Text;
}

}  // namespace
}  // namespace talonex::win32
