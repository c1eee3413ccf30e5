/*
 * Checks how command-line arguments become a list of names and values, and how a value is looked
 * up in it by name. A table of cases feeds argument vectors to the parser and compares the whole
 * list, in order. Separate tests cover the lookup and the argc/argv form.
 */
#include <gtest/gtest.h>

#include "PrmProc.h"

namespace talonex {
namespace {

struct TParseCase {
  const char* title;
  std::vector<std::string> args;  // as the system's splitting delivers them
  std::vector<std::pair<std::string, std::string>> items;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TParseCase; failures then show the title.
void PrintTo(const TParseCase& c, std::ostream* os) {
  *os << c.title;
}

class ParseCommandLineTest : public ::testing::TestWithParam<TParseCase> {};

TEST_P(ParseCommandLineTest, GivesNamesAndValues) {
  TParamList list;
  // Must be gone after parsing: no case expects it, so parsing has to replace the old contents.
  list.Add("STALE", "x");
  list.ParseCommandLine(GetParam().args);
  std::vector<std::pair<std::string, std::string>> items;
  for (size_t i = 0; i < list.Count(); ++i) items.emplace_back(list.Items(i).ParName, list.Items(i).ParValue);
  EXPECT_EQ(items, GetParam().items);
}

// One leading dash or slash is dropped, then the first colon splits: "-/z:1" loses the dash,
// leaving "/z" and "1", and the name becomes "/Z". Titles become test name suffixes, so they must
// be unique and hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseCommandLineTest,
    ::testing::Values(
        TParseCase{"NoArguments", {}, {}},
        TParseCase{"Plain",
                   {"LOADFROM:day.bin", "SAVETO:day.rcp"},
                   {{"LOADFROM", "day.bin"}, {"SAVETO", "day.rcp"}}},
        TParseCase{"DashAndSlash", {"-SAVETO:a", "/LOADFROM:b"}, {{"SAVETO", "a"}, {"LOADFROM", "b"}}},
        TParseCase{"OnlyOneDashDropped",
                   {"--SAVETO:x.rcp", "//x:y", "-/z:1"},
                   {{"-SAVETO", "x.rcp"}, {"/X", "y"}, {"/Z", "1"}}},
        TParseCase{"ColonsInsideTheValue",
                   {"LOADFROM:C:\\a.bin", "x:y:z:"},
                   {{"LOADFROM", "C:\\a.bin"}, {"X", "y:z:"}}},
        TParseCase{"EmptyValueAndNoColon", {"LOADFROM:", "SAVETO"}, {{"LOADFROM", ""}, {"SAVETO", ""}}},
        TParseCase{"EmptyArgument", {"", "-", ":v"}, {{"", ""}, {"", ""}, {"", "v"}}},
        TParseCase{"NameCaseDroppedValueCaseKept",
                   {"loadfrom:Day.BIN", "ComPortName:/dev/ttyUSB0", "äpfel:Ä"},
                   {{"LOADFROM", "Day.BIN"}, {"COMPORTNAME", "/dev/ttyUSB0"}, {"ÄPFEL", "Ä"}}},
        TParseCase{"BlanksAndQuotesAsDelivered",
                   {"SAVETO:my day.rcp", "\"SAVETO:q.rcp\""},
                   {{"SAVETO", "my day.rcp"}, {"\"SAVETO", "q.rcp\""}}},
        TParseCase{"BareFileName", {"/home/u/day1.bin"}, {{"HOME/U/DAY1.BIN", ""}}}),
    [](const ::testing::TestParamInfo<TParseCase>& p) { return p.param.title; });

TEST(FindParam, FirstOfTheNameWinsAndAMissOfLeavesTheValue) {
  TParamList list;
  list.ParseCommandLine({"SPEED:9600", "-speed:19200", "SAVETO:", "X"});
  std::string value = "keep";
  EXPECT_TRUE(list.FindParam("Speed", value));
  EXPECT_EQ(value, "9600");
  EXPECT_TRUE(list.FindParam("saveto", value));
  EXPECT_EQ(value, "");
  // Set again, since the lookup before emptied it; otherwise a miss that cleared the value would
  // go unnoticed.
  value = "keep";
  EXPECT_FALSE(list.FindParam("LOADFROM", value));
  EXPECT_EQ(value, "keep");
  EXPECT_TRUE(list.FindParam("x", value));
}

TEST(ParseCommandLine, TakesArgvWithoutTheProgramPath) {
  const char* argv[] = {"/usr/bin/talonex", "-SAVETO:x", nullptr};
  TParamList list;
  list.ParseCommandLine(2, argv);
  // Stops the test here on an empty list, before Items(0) is read.
  ASSERT_EQ(list.Count(), 1u);
  EXPECT_EQ(list.Items(0).ParName, "SAVETO");
}

}  // namespace
}  // namespace talonex
