// Which letter is a text's access key, and which Latin letter keeps a translated text reachable with
// a Latin keyboard layout: the English text's, unless a key the user sees has it or two texts would
// share it.
#include <gtest/gtest.h>

#include <vector>

#include "AccessKeys.h"

namespace talonex {
namespace {

TEST(AccessKeys, TheLetterAfterASingleAmpersand) {
  struct {
    const char* text;
    char32_t key;
  } cases[] = {
      {"&File", U'F'},         {"E&xit", U'X'},          {"Save &As...", U'A'},
      {"Fish && &Chips", U'C'}, {"&&Co", 0},              {"No key", 0},
      {"Ends in &", 0},         {"&", 0},                 {"&1 day.bin", U'1'},
      {"&Файл", U'Ф'},          {"П&орт:", U'о'},         {"Печат в P&DF...", U'D'},
      {"&\xFF bad", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(AccessKey(c.text), c.key) << c.text;
}

struct TKeysCase {
  const char* name;
  std::vector<TAccessText> texts;
  std::vector<char> keys;
};

void PrintTo(const TKeysCase& c, std::ostream* os) { *os << c.name; }

class LatinAccessKeysTest : public ::testing::TestWithParam<TKeysCase> {};

TEST_P(LatinAccessKeysTest, GivesTheEnglishLetterWhereItIsFreeAndUnambiguous) {
  EXPECT_EQ(LatinAccessKeys(GetParam().texts), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LatinAccessKeysTest,
    ::testing::Values(
        // The main window in Bulgarian: its menu bar and the panel's button and labels.
        TKeysCase{"BulgarianMenuBarAndPanel",
                  {{"&Файл", "&File"},
                   {"&Редактиране", "&Edit"},
                   {"&Изглед", "&View"},
                   {"&Помощ", "&Help"},
                   {"&Четене на лентата", "&Read electronic journal"},
                   {"П&орт:", "&Port:"},
                   {"&Скорост:", "&Speed:"}},
                  {'F', 'E', 'V', 'H', 'R', 'P', 'S'}},
        // In English every text's own key is the Latin one already.
        TKeysCase{"EnglishNeedsNone", {{"&File", "&File"}, {"E&xit", "E&xit"}}, {0, 0}},
        // A translation with a Latin key of its own ("P&DF"): that key is the user's; no other text
        // gets D, and the text itself needs nothing more.
        TKeysCase{"ALatinKeyShownWins",
                  {{"Печат в P&DF...", "Print to P&DF..."}, {"&Изтриване", "&Delete"}, {"&Нов", "&New"}},
                  {0, 0, 'N'}},
        // An untranslated text in a translated menu keeps its own key; a translated one with the same
        // English letter does not get it.
        TKeysCase{"AnUntranslatedTextKeepsItsKey",
                  {{"&Clear list", "&Clear list"}, {"&Копиране", "&Copy"}},
                  {0, 0}},
        // Two texts with one English letter: neither gets it (Alt would have to guess).
        TKeysCase{"SharedEnglishLetterGoesToNeither",
                  {{"&Запис", "&Save"}, {"&Скорост:", "&Speed:"}, {"&Отваряне", "&Open"}},
                  {0, 0, 'O'}},
        // Shown keys are compared as the system does, without regard to case.
        TKeysCase{"ShownKeyInLowerCase", {{"e&xport", "E&xit"}, {"&Изход", "E&xit it"}}, {0, 0}},
        // No English key, or one that is no Latin letter or digit: nothing.
        TKeysCase{"NoEnglishKey",
                  {{"&Изглед", "View"}, {"&Помощ", "&?Help"}, {"&Печат", "&Print"}},
                  {0, 0, 'P'}},
        TKeysCase{"Separators", {{"", ""}, {"&Нов", "&New"}, {"", ""}}, {0, 'N', 0}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(AccessKeys, ATypedLetterFindsItsTextInEitherCase) {
  const std::vector<char> keys{'F', 0, 'E', '1'};
  EXPECT_EQ(TextOfLatinKey(keys, U'f'), 0);
  EXPECT_EQ(TextOfLatinKey(keys, U'F'), 0);
  EXPECT_EQ(TextOfLatinKey(keys, U'e'), 2);
  EXPECT_EQ(TextOfLatinKey(keys, U'1'), 3);
  for (char32_t other : {U'x', U'ф', U'Ф', U'\0', U' ', U'&'}) EXPECT_EQ(TextOfLatinKey(keys, other), -1);
}

}  // namespace
}  // namespace talonex
