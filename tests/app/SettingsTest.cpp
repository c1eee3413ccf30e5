/*
 * Runs the window logic from start to end over a settings file and checks both what it took from
 * the file and the exact bytes it leaves behind. The order is the same throughout: the file and
 * the port list are set up first, Create() reads them, the test may pick values, and Destroy()
 * writes back, so the file is compared only afterwards. A table covers validation of speed and
 * port; the later tests cover picks, files that need no rewrite, changes made by others during the
 * run, and a failing write.
 */
#include <gtest/gtest.h>

#include "MainFixture.h"
#include "ReadFile.h"
#include "SystemTexts.h"

namespace talonex {
namespace {

using namespace talonex::testing;

// One start and end of the program. The file texts are compared byte for byte, so line ends, the
// case of the keys and their order all count.
struct TSettingsCase {
  const char* title;
  const char* ini;  // settings file before the start; nullptr: none
  std::vector<std::string> ports;
  // Index into SpeedTable as well as into the speed list: 0 is 1200, 3 is 9600, 7 is 38400, 9 is
  // 115200. It must be a valid index, since the test looks the expected speed up with it.
  int speedIndex;
  const char* port;  // selected, and Settings.PortName
  const char* iniAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TSettingsCase; failures then name the case by its title.
void PrintTo(const TSettingsCase& c, std::ostream* os) {
  *os << c.title;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one MainLogicTest already has.
class SettingsTest : public MainLogicTest, public ::testing::WithParamInterface<TSettingsCase> {};

TEST_P(SettingsTest, AreValidatedAgainstTheListsAndWrittenBack) {
  const TSettingsCase& c = GetParam();
  // A null ini leaves the file absent, which is the first start; an empty string would create an
  // empty file instead.
  if (c.ini) WriteFile(dir_ / "talonex.INI", c.ini);
  ports_.List = c.ports;
  TMainLogic& logic = Create();
  EXPECT_EQ(speeds_.ItemIndex(), c.speedIndex);
  EXPECT_EQ(logic.Communication().Settings().Speed, SpeedTable[static_cast<size_t>(c.speedIndex)]);
  EXPECT_EQ(portList_.Text(), c.port);
  EXPECT_EQ(logic.Communication().Settings().PortName, c.port);
  Destroy();
  EXPECT_EQ(Ini(), c.iniAfter);
  EXPECT_TRUE(host_.Errors.empty());
  EXPECT_FALSE(host_.Terminated);
}

// Two fallbacks explain the expected values. A speed that is missing, not a number or not in the
// table becomes 38400, index 7; a port that is missing or not reported becomes the first of the
// sorted list, so {"/dev/ttyS1", "/dev/ttyS0"} gives /dev/ttyS0, and an empty list gives "". A
// missing key is added at the end of the section, hence Speed after ComPortName in
// PortNotReported. Titles become test names, so they must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsTest,
    ::testing::Values(TSettingsCase{"FirstStart",
                                    nullptr,
                                    {"COM3", "COM1"},
                                    7,
                                    "COM1",
                                    "[CONFIG]\r\nSpeed=38400\r\nComPortName=COM1\r\n"},
                      TSettingsCase{"DefaultPortNotReported",
                                    nullptr,
                                    {"COM3"},
                                    7,
                                    "COM3",
                                    "[CONFIG]\r\nSpeed=38400\r\nComPortName=COM3\r\n"},
                      TSettingsCase{"LinuxPorts",
                                    "[CONFIG]\r\nSpeed=9600\r\nComPortName=/dev/ttyUSB0\r\n",
                                    {"/dev/ttyS0", "/dev/ttyUSB0"},
                                    3,
                                    "/dev/ttyUSB0",
                                    "[CONFIG]\r\nSpeed=9600\r\nComPortName=/dev/ttyUSB0\r\n"},
                      TSettingsCase{"LastSpeed",
                                    "[config]\nspeed=115200\ncomportname=COM1\n",
                                    {"COM1"},
                                    9,
                                    "COM1",
                                    "[config]\nspeed=115200\ncomportname=COM1\n"},
                      TSettingsCase{"SpeedNotInTable",
                                    "[CONFIG]\r\nSpeed=38401\r\nComPortName=COM1\r\n",
                                    {"COM1"},
                                    7,
                                    "COM1",
                                    "[CONFIG]\r\nSpeed=38400\r\nComPortName=COM1\r\n"},
                      TSettingsCase{"SpeedNoInteger",
                                    "[CONFIG]\r\nSpeed=abc\r\n",
                                    {"COM1"},
                                    7,
                                    "COM1",
                                    "[CONFIG]\r\nSpeed=38400\r\nComPortName=COM1\r\n"},
                      TSettingsCase{"PortNotReported",
                                    "[CONFIG]\r\nComPortName=/dev/ttyUSB7\r\n",
                                    {"/dev/ttyS1", "/dev/ttyS0"},
                                    7,
                                    "/dev/ttyS0",
                                    "[CONFIG]\r\nComPortName=/dev/ttyS0\r\nSpeed=38400\r\n"},
                      TSettingsCase{"NoPortAtAll",
                                    "[CONFIG]\r\nSpeed=1200\r\nComPortName=COM1\r\n",
                                    {},
                                    0,
                                    "",
                                    "[CONFIG]\r\nSpeed=1200\r\nComPortName=\r\n"},
                      // A byte-order mark and line ends of CR alone are the user's way of writing the
                      // file: the values are read, and the file keeps both.
                      TSettingsCase{"ByteOrderMark",
                                    "\xEF\xBB\xBF[CONFIG]\r\nSpeed=9600\r\nComPortName=COM3\r\n",
                                    {"COM1", "COM3"},
                                    3,
                                    "COM3",
                                    "\xEF\xBB\xBF[CONFIG]\r\nSpeed=9600\r\nComPortName=COM3\r\n"},
                      TSettingsCase{"CarriageReturnsOnly",
                                    "; mine\r[CONFIG]\rSpeed=9600\r",
                                    {"COM1", "COM3"},
                                    3,
                                    "COM1",
                                    "; mine\r[CONFIG]\rSpeed=9600\rComPortName=COM1\r"},
                      TSettingsCase{
                          "OtherContentKept",
                          "; mine\r\n[Other]\r\nA=1\r\n\r\n[CONFIG]\r\nSpeed=2400\r\n",
                          {"COM1"},
                          1,
                          "COM1",
                          "; mine\r\n[Other]\r\nA=1\r\n\r\n[CONFIG]\r\nSpeed=2400\r\nComPortName=COM1\r\n"}),
    [](const ::testing::TestParamInfo<TSettingsCase>& p) { return p.param.title; });

// A port written in another case than the list's: POSIX device paths are case-sensitive, the list's
// spelling is taken; Windows port names are not, the name stays as written.
TEST_F(MainLogicTest, PortFromTheSettingsFileInAnotherCase) {
  WriteFile(dir_ / "talonex.INI", "[CONFIG]\r\nComPortName=com3\r\n");
  ports_.List = {"COM1", "COM3"};
  TMainLogic& logic = Create();
  // The list shows COM3 on either system; only the stored name, and so the file, depends on the
  // platform's rule.
  std::string kept = PortKeptFromSettings("com3", "COM3");
  EXPECT_EQ(portList_.Text(), "COM3");
  EXPECT_EQ(logic.Communication().Settings().PortName, kept);
  Destroy();
  EXPECT_EQ(Ini(), "[CONFIG]\r\nComPortName=" + kept + "\r\nSpeed=38400\r\n");
}

TEST_F(MainLogicTest, ListsHoldTheSpeedTableAndTheSortedPorts) {
  ports_.List = {"COM2", "COM10", "COM1"};
  Create();
  EXPECT_EQ(speeds_.Items(), (std::vector<std::string>{"1200", "2400", "4800", "9600", "14400", "19200",
                                                       "28800", "38400", "57600", "115200"}));
  EXPECT_EQ(speeds_.DropDownCount(), 10);
  // Ports are sorted as text, not by number: "COM10" comes before "COM2" because '1' is less than
  // '2'.
  EXPECT_EQ(portList_.Items(), (std::vector<std::string>{"COM1", "COM10", "COM2"}));
  EXPECT_EQ(TCommunicationSettings::SpeedIndex(14400), 4);
  // The lookup is exact: 14401 is not rounded to its neighbour 14400 but gives -1, which must not
  // be used as an index.
  EXPECT_EQ(TCommunicationSettings::SpeedIndex(14401), -1);
}

TEST_F(MainLogicTest, PickedValuesAreWrittenBackAtTheEnd) {
  ports_.List = {"COM1", "COM2"};
  TMainLogic& logic = Create();
  // Each pick takes two steps, the index and then the change handler that carries it into the
  // settings. Index 3 is 9600, and index 1 of the sorted ports is COM2.
  speeds_.SetItemIndex(3);
  logic.Communication().cbSpeedChange();
  portList_.SetItemIndex(1);
  logic.Communication().cbPortChange();
  EXPECT_EQ(logic.Communication().Settings().Speed, 9600);
  EXPECT_EQ(logic.Communication().Settings().PortName, "COM2");
  Destroy();
  EXPECT_EQ(Ini(), "[CONFIG]\r\nSpeed=9600\r\nComPortName=COM2\r\n");
}

// A settings file whose values the run leaves as they were is not written again (a rewrite is a new file
// in its place), whatever its spelling; one it changes is, with what it changed only.
TEST_F(MainLogicTest, SettingsFileIsWrittenOnlyWhereItChanges) {
  const std::string ini = dir_ / "talonex.INI";
  const std::string written = "; mine\r\n[config]\r\nspeed = \"9600\"\r\nComPortName=COM2\r\n";
  WriteFile(ini, written);
  ports_.List = {"COM1", "COM2"};
  // Equal contents could not show that nothing was written, since a rewrite may produce the same
  // bytes; the file's identity does.
  auto id = FileIdOf(ini);
  Create();
  Destroy();
  EXPECT_EQ(FileIdOf(ini), id);
  EXPECT_EQ(Ini(), written);

  // A second run on the same file changes the port alone, so the speed line must keep its lower
  // case, spaces and quotes.
  TMainLogic& logic = Create();
  portList_.SetItemIndex(0);
  logic.Communication().cbPortChange();
  Destroy();
  EXPECT_EQ(Ini(), "; mine\r\n[config]\r\nspeed = \"9600\"\r\nComPortName=COM1\r\n");
}

// What another program wrote into the settings file while this run was going (a batch job while the
// window is open) stays, unless this run changed the same value itself.
TEST_F(MainLogicTest, ValuesAnotherProgramWroteMeanwhileStay) {
  ports_.List = {"COM1", "COM2", "COM3"};
  WriteFile(dir_ / "talonex.INI", "[CONFIG]\r\nSpeed=9600\r\nComPortName=COM1\r\n");
  TMainLogic& logic = Create();
  WriteFile(dir_ / "talonex.INI", "[CONFIG]\r\nSpeed=115200\r\nComPortName=COM3\r\n");
  // The run started with 9600 and COM1 and now changes only the port. At the end the file's 115200
  // stays, as the speed was not touched here, while COM2 replaces the other program's COM3.
  portList_.SetItemIndex(1);
  logic.Communication().cbPortChange();
  Destroy();
  EXPECT_EQ(Ini(), "[CONFIG]\r\nSpeed=115200\r\nComPortName=COM2\r\n");

  // A batch job's SPEED, the same way.
  WriteFile(dir_ / "talonex.INI", "[CONFIG]\r\nSpeed=9600\r\nComPortName=COM1\r\n");
  WriteFile(dir_ / "day.bin", Archive(kIllustration));
  // SPEED:19200 differs from the file's 9600 and so counts as this run's own change; the port does
  // not, and the COM3 written meanwhile survives.
  Create({"LOADFROM:" + (dir_ / "day.bin"), "SAVETO:" + (dir_ / "day.rcp"), "SPEED:19200"});
  WriteFile(dir_ / "talonex.INI", "[CONFIG]\r\nSpeed=9600\r\nComPortName=COM3\r\n");
  Destroy();
  EXPECT_EQ(Ini(), "[CONFIG]\r\nSpeed=19200\r\nComPortName=COM3\r\n");
  // The logic object is read after Destroy(), which therefore has to end the run without releasing
  // it.
  EXPECT_EQ(logic_->ExitCode(), 0);
}

TEST_F(MainLogicTest, UnwritableSettingsFileIsReportedAndTheEndGoesOn) {
  Create();
  // A folder in place of the settings file: it cannot be replaced.
  std::filesystem::create_directory(dir_ / "talonex.INI");
  // With a file inside, the folder cannot be removed by a plain delete, as an empty one could.
  WriteFile(dir_ / "talonex.INI/keep", "x");
  Destroy();
  // An assertion that stops the test, because the next check reads the first element.
  ASSERT_EQ(host_.Errors.size(), 1u);
  EXPECT_EQ(host_.Errors[0], "Unable to write to " + (dir_ / "talonex.INI"));
  EXPECT_EQ(logic_->Communication().IniFile(), nullptr);
}

}  // namespace
}  // namespace talonex
