// The view of a stopped download, as the window shows it: its whole records, read from the download's
// own bytes when they are shown, and the journal's position left where it was (no walk moves it).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BatchFixture.h"
#include "DownloadHarness.h"
#include "DecodeJournalToRichText.h"
#include "MemoryRichView.h"

namespace talonex {
namespace {

using namespace talonex::testing;

TEST_F(BatchTest, AStoppedDownloadShowsItsWholeRecords) {
  ecrsim::TPseudoTerminal pty;
  ports_.List = {pty.SlaveName()};
  std::string archive = Archive(kIllustration);
  // 100 bytes (three whole records and a piece of the fourth), then a pause in which the user cancels.
  tStopAt = "Read bytes 100";
  TRegister ecr(pty, ecrsim::MakeTransmission(std::vector<uint8_t>(archive.begin(), archive.end()), 4),
                Chunks(100, 3000ms));
  TStatusWindowRunner previous = SetStatusWindowRunner(&StoppingRunner);
  TMemoryRichView view;
  TMainLogic logic(view, speeds_, portList_, ports_, host_, params_);
  logic.FormCreate();
  logic.Settings.PortName = pty.SlaveName();
  logic.LoadJournal("");
  ecr.Cancel();
  SetStatusWindowRunner(previous);
  ASSERT_TRUE(logic.JournalIncomplete());
  ASSERT_EQ(logic.JournalStream.Size(), 100u);

  logic.JournalStream.Seek(50);
  logic.ShowJournal();
  EXPECT_EQ(logic.JournalStream.Position(), 50u);
  TMemoryRichView whole;
  TByteStream first(std::vector<uint8_t>(archive.begin(), archive.begin() + 96));
  TDecodeJournalVer0ToRichText renderer;
  renderer.InStream = &first;
  renderer.OutEdit = &whole;
  renderer.Decode();
  EXPECT_EQ(view.StyledRuns(), whole.StyledRuns());
  const std::string text = view.PlainText();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

}  // namespace
}  // namespace talonex
