// The render of a stopped download, as the window runs it: the walk goes through the journal itself,
// so the position that the window's progress bar reads moves from the first record to the last whole
// one (a walk over a copy left it at 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BatchFixture.h"
#include "DownloadHarness.h"
#include "MemoryRichView.h"

namespace talonex {
namespace {

using namespace talonex::testing;

// A view that notes where the walk stands at every piece of text.
class TPositionView : public TMemoryRichView {
 public:
  const TByteStream* Walked = nullptr;
  std::vector<size_t> Positions;
  void AppendText(std::string_view utf8) override {
    if (Walked) Positions.push_back(Walked->Position());
    TMemoryRichView::AppendText(utf8);
  }
};

TEST_F(BatchTest, RenderOfAStoppedDownloadReportsItsOwnPosition) {
  ecrsim::TPseudoTerminal pty;
  ports_.List = {pty.SlaveName()};
  std::string archive = Archive(kIllustration);
  // 100 bytes (three whole records and a piece of the fourth), then a pause in which the user cancels.
  tStopAt = "Read bytes 100";
  TRegister ecr(pty, ecrsim::MakeTransmission(std::vector<uint8_t>(archive.begin(), archive.end()), 4),
                Chunks(100, 3000ms));
  TStatusWindowRunner previous = SetStatusWindowRunner(&StoppingRunner);
  TPositionView view;
  TMainLogic logic(view, speeds_, portList_, ports_, host_, params_);
  logic.FormCreate();
  logic.Settings.PortName = pty.SlaveName();
  logic.LoadJournal("");
  ecr.Cancel();
  SetStatusWindowRunner(previous);
  ASSERT_TRUE(logic.JournalIncomplete());
  ASSERT_EQ(logic.JournalStream.Size(), 100u);

  view.Walked = &logic.JournalStream;
  logic.ShowJournal();
  ASSERT_FALSE(view.Positions.empty());
  // Each record's line is written once the walk has passed the record.
  EXPECT_EQ(view.Positions.front(), 32u);
  EXPECT_EQ(view.Positions.back(), 96u);
  EXPECT_TRUE(std::is_sorted(view.Positions.begin(), view.Positions.end()));
}

}  // namespace
}  // namespace talonex
