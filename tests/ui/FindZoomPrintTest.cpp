// Find in the journal view through the find bar (Ctrl+F), the view's zoom kept for the next start,
// the view printed to PDF through the save routine and shown in the print preview on the same pages,
// and the progress of a long open with its Cancel.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "CraftedRtf.h"
#include "FindBar.h"
#include "PanelProgress.h"
#include "PdfPages.h"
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

// The text is printed at the size the view shows it in: zoomed in, the letters are as much larger
// on paper, and fewer lines go on a page.
TEST_F(FindZoomPrintTest, PrintToPdfPrintsAtTheViewsZoom) {
  if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils is not installed";
  std::string text;
  for (int i = 0; i < 300; ++i) text += "[Sell] item " + std::to_string(i) + "\n";
  OpenText(text);
  // The height of the body's words and the pages of a print at the zoom shown now.
  auto print = [&](const std::string& name) {
    Answer(dir_ / name);
    Form().PrintPdf1->trigger();
    EXPECT_TRUE(TakeErrors().empty());
    const TPdf pdf = ReadPdf(dir_ / (name + ".pdf"));
    double height = 0;
    for (const TPdfWord& w : pdf.Pages.at(0).Words)
      if (w.Text == "item") height = std::max(height, w.YMax - w.YMin);
    return std::make_pair(height, pdf.Pages.size());
  };
  const auto [normalHeight, normalPages] = print("normal");
  for (int i = 0; i < 5; ++i) Form().ZoomIn1->trigger();
  ASSERT_EQ(Form().RichEdit->ZoomPixelSize(), TQtRichView::kDefaultPixelSize + 5);
  const auto [zoomedHeight, zoomedPages] = print("zoomed");
  ASSERT_GT(normalHeight, 0);
  EXPECT_NEAR(zoomedHeight / normalHeight, 18.0 / 13.0, 0.05);
  EXPECT_GT(zoomedPages, normalPages);
}

// A long open shows the render progress with Cancel beside it; Cancel leaves an empty window that
// names no file and asks nothing; the same file opens whole when nobody cancels.
TEST_F(FindZoomPrintTest, ALongOpenShowsItsProgressAndCancelLeavesAnEmptyWindow) {
  TPanelProgress::SetShowAfter(0);
  struct TRestore {
    ~TRestore() { TPanelProgress::SetShowAfter(500); }
  } restore;
  for (const char* name : {"colours.rtf", "lines.txt"}) {
    SCOPED_TRACE(name);
    std::string text;
    if (std::string(name).ends_with(".rtf")) {
      WriteFile(dir_ / name, RtfManyColorChanges(200'000, 300));
    } else {
      for (int i = 0; i < 100'000; ++i) text += "[Sell] line " + std::to_string(i) + "\r\n";
      WriteFile(dir_ / name, text);
    }
    OpenText("before\n");
    // The user presses Cancel as soon as it shows.
    bool sawProgress = false;
    QTimer presser;
    presser.setInterval(0);
    QObject::connect(&presser, &QTimer::timeout, [&] {
      auto* cancel = Form().findChild<QPushButton*>(QStringLiteral("btnCancelLoad"));
      if (!cancel || !cancel->isVisibleTo(&Form())) return;
      sawProgress = Form().pbRender->isVisibleTo(&Form());
      cancel->click();
      presser.stop();
    });
    presser.start();
    Answer(dir_ / name);
    Form().Open1->trigger();
    EXPECT_TRUE(sawProgress);
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(ViewText(), "");
    EXPECT_EQ(Caption(), Title());
    EXPECT_FALSE(Form().Unsaved());
    EXPECT_FALSE(Form().pbRender->isVisibleTo(&Form()));
    EXPECT_EQ(Form().findChild<QPushButton*>(QStringLiteral("btnCancelLoad")), nullptr);
    // Not cancelled: the whole file.
    Answer(dir_ / name);
    Form().Open1->trigger();
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(Caption(), Title() + " - " + name);
    EXPECT_EQ(Form().RichEdit->LineCount(),
              std::string(name).ends_with(".rtf") ? 200'000u / 64 + 1 : 100'001u);
  }
}

// The preview shows the pages Print to PDF writes: as many, of the same size, turned alike (lines that
// want landscape: the case where they once differed).
TEST_F(FindZoomPrintTest, PrintPreviewShowsThePagesPrintToPdfWrites) {
  if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils is not installed";
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "wide lines" : "short lines");
    std::string text;
    for (int i = 0; i < 300; ++i)
      text += "[Payment] " + std::to_string(i) + std::string(wide ? 140 : 40, '=') + " Total Sum 2.16\n";
    OpenText(text);
    const std::string name = wide ? "wide" : "short";
    Answer(dir_ / name);
    Form().PrintPdf1->trigger();
    ASSERT_TRUE(TakeErrors().empty());
    const TPdf pdf = ReadPdf(dir_ / (name + ".pdf"));
    ASSERT_FALSE(pdf.Pages.empty());
    EXPECT_EQ(pdf.Title, "day.txt");
    EXPECT_EQ(pdf.Pages[0].Width > pdf.Pages[0].Height, wide);

    int pages = 0;
    bool landscape = false;
    QSizeF paper;
    QTimer::singleShot(0, &Form(), [&] {
      auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(preview, nullptr);
      auto* widget = preview->findChild<QPrintPreviewWidget*>();
      ASSERT_NE(widget, nullptr);
      pages = widget->pageCount();
      landscape = widget->orientation() == QPageLayout::Landscape;
      paper = preview->printer()->pageLayout().fullRectPoints().size();
      preview->reject();
    });
    Form().PrintPreview1->trigger();
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(pages, static_cast<int>(pdf.Pages.size()));
    EXPECT_EQ(landscape, wide);
    EXPECT_NEAR(paper.width(), pdf.Pages[0].Width, 1);
    EXPECT_NEAR(paper.height(), pdf.Pages[0].Height, 1);
  }
}

}  // namespace
}  // namespace talonex::testing
