// Find in the journal view through the find bar (Ctrl+F), the view's zoom kept for the next start,
// and the view printed to PDF through the save routine.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "FindBar.h"
#include "WindowFixture.h"

namespace talonex::testing {
namespace {

class FindZoomPrintTest : public MainWindowTest {
 protected:
  void OpenText(const std::string& text) {
    WriteFile(dir_ / "day.txt", text);
    Answer(dir_ / "day.txt");
    Form().Open1->trigger();
  }
  // Types `text` into the find bar and presses Enter; the status shown after.
  std::string FindText(const QString& text) {
    Form().Find1->trigger();
    EXPECT_TRUE(Form().FindBar->isVisibleTo(&Form()));
    Form().FindBar->edFind->setText(text);
    emit Form().FindBar->edFind->returnPressed();
    return Form().FindBar->lblStatus->text().toStdString();
  }
  std::string Selected() { return Form().RichEdit->SelectedText().toStdString(); }
};

TEST_F(FindZoomPrintTest, FindIgnoresCaseCyrillicIncludedGoesRoundAndSaysWhenNothingIsThere) {
  OpenText("Хляб бял 1.20\nМЛЯКО 2.00\nхляб ръжен 1.50\n");
  EXPECT_FALSE(Form().FindBar->isVisibleTo(&Form()));
  EXPECT_EQ(FindText(QStringLiteral("ХЛЯБ")), "");
  EXPECT_EQ(Selected(), "Хляб");
  EXPECT_EQ(Form().RichEdit->Caret().Line, 0u);
  Form().FindNext1->trigger();
  EXPECT_EQ(Selected(), "хляб");
  EXPECT_EQ(Form().RichEdit->Caret().Line, 2u);
  // Past the end it goes round to the first again; backward from there to the last.
  Form().FindNext1->trigger();
  EXPECT_EQ(Form().RichEdit->Caret().Line, 0u);
  Form().FindPrevious1->trigger();
  EXPECT_EQ(Form().RichEdit->Caret().Line, 2u);
  EXPECT_EQ(FindText(QStringLiteral("мляко")), "");
  EXPECT_EQ(Selected(), "МЛЯКО");
  // Not there: the bar says so and the selection stays.
  EXPECT_EQ(FindText(QStringLiteral("сирене")), "Not found");
  EXPECT_EQ(Selected(), "МЛЯКО");
  // Typing clears the note; Esc closes the bar.
  emit Form().FindBar->edFind->textEdited(QStringLiteral("с"));
  EXPECT_EQ(Form().FindBar->lblStatus->text().toStdString(), "");
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(Form().FindBar, &esc);
  EXPECT_FALSE(Form().FindBar->isVisibleTo(&Form()));
}

TEST_F(FindZoomPrintTest, TheZoomIsKeptForTheNextStartAndCtrl0ResetsIt) {
  const int normal = TQtRichView::kDefaultPixelSize;
  EXPECT_EQ(Form().RichEdit->ZoomPixelSize(), normal);
  Form().ZoomIn1->trigger();
  Form().ZoomIn1->trigger();
  Form().ZoomOut1->trigger();
  EXPECT_EQ(Form().RichEdit->ZoomPixelSize(), normal + 1);
  form_.reset();
  EXPECT_EQ(Form().RichEdit->ZoomPixelSize(), normal + 1);
  EXPECT_EQ(Form().ZoomReset1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
  Form().ZoomReset1->trigger();
  EXPECT_EQ(Form().RichEdit->ZoomPixelSize(), normal);
  form_.reset();
  EXPECT_EQ(Form().RichEdit->ZoomPixelSize(), normal);
}

TEST_F(FindZoomPrintTest, PrintToPdfWritesTheViewThroughTheSaveRoutine) {
  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  Answer(dir_ / "day1.bin");
  Form().Open1->trigger();
  Answer(dir_ / "day1");
  Form().PrintPdf1->trigger();
  EXPECT_TRUE(TakeErrors().empty());
  ASSERT_EQ(requests_.size(), 2u);
  EXPECT_EQ(requests_[1].DefaultExt, "pdf");
  EXPECT_EQ(requests_[1].FileName, "day1");
  std::string pdf = ReadFile(dir_ / "day1.pdf");
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
  // A folder that is not there: the save routine's error, nothing written.
  Answer(dir_ / "no folder/day1.pdf");
  Form().PrintPdf1->trigger();
  EXPECT_EQ(TakeErrors().size(), 1u);
  EXPECT_EQ(Form().Print1->shortcuts(), QKeySequence::keyBindings(QKeySequence::Print));
}

}  // namespace
}  // namespace talonex::testing
