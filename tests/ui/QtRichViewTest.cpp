// The window's view, a real QTextEdit driven offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include "QtRichView.h"
#include "QtTestApplication.h"
#include "ViewFiles.h"
#include "ViewTestUtil.h"

namespace talonex::testing {
namespace {

class QtRichViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication("test_view_qt"); }
  TQtRichView view_;
};

struct TFragment {
  QString Text;
  QColor Color;
  bool Bold;
};

std::vector<TFragment> FragmentsOf(const QTextBlock& block) {
  std::vector<TFragment> out;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    QTextCharFormat f = it.fragment().charFormat();
    out.push_back({it.fragment().text(), f.foreground().color(), f.fontWeight() == QFont::Bold});
  }
  return out;
}

TEST_F(QtRichViewTest, ExampleShowsSixLinesColouredWithBoldLabels) {
  Render(view_, kExampleReceipt);
  EXPECT_EQ(view_.toPlainText().toStdString(), kExampleText);

  struct {
    const char* Label;
    QColor Color;
  } lines[] = {{"[Header]", QColor(128, 0, 0)},
               {"[BonHeader]", QColor(0, 0, 255)},
               {"[Sell]", QColor(0, 0, 0)},
               {"[Item/Discount]", QColor(128, 0, 128)},
               {"[Last Payment]", QColor(0, 128, 0)}};
  QTextDocument* doc = view_.document();
  // Five record lines, the empty line, and the empty end after the last line break.
  ASSERT_EQ(doc->blockCount(), 7);
  for (int i = 0; i < 5; ++i) {
    std::vector<TFragment> f = FragmentsOf(doc->findBlockByNumber(i));
    ASSERT_EQ(f.size(), 2u) << i;
    EXPECT_EQ(f[0].Text, QString::fromLatin1(lines[i].Label));
    EXPECT_TRUE(f[0].Bold) << i;
    EXPECT_FALSE(f[1].Bold) << i;
    EXPECT_EQ(f[0].Color, lines[i].Color) << i;
    EXPECT_EQ(f[1].Color, lines[i].Color) << i;
    // Black is an explicit colour, not the palette's text colour.
    EXPECT_TRUE(
        doc->findBlockByNumber(i).begin().fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush));
  }
  EXPECT_TRUE(doc->findBlockByNumber(5).text().isEmpty());
  // The empty line is green and regular, as the last payment left the insertion point.
  EXPECT_EQ(doc->findBlockByNumber(5).charFormat().foreground().color(), QColor(0, 128, 0));
}

TEST_F(QtRichViewTest, ControlIsReadOnlyUnwrappedFixedPitch) {
  EXPECT_TRUE(view_.isReadOnly());
  EXPECT_EQ(view_.lineWrapMode(), QTextEdit::NoWrap);
  EXPECT_EQ(view_.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_EQ(view_.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  QFont font = view_.document()->defaultFont();
  EXPECT_EQ(font.pixelSize(), 13);
  EXPECT_TRUE(QFontInfo(font).fixedPitch()) << font.family().toStdString();
}

TEST_F(QtRichViewTest, AfterARenderTheTopIsShownAndPaintingIsOn) {
  view_.resize(400, 200);
  view_.show();
  std::string many = "header\n";
  for (int i = 0; i < 200; ++i)
    many += "receipt\nsale Name=" + std::string(40 + i % 7, 'W').substr(0, 12) + "\npayment\n";
  Render(view_, many);
  view_.verticalScrollBar()->setValue(view_.verticalScrollBar()->maximum());
  view_.horizontalScrollBar()->setValue(view_.horizontalScrollBar()->maximum());
  EXPECT_GT(view_.verticalScrollBar()->value(), 0);
  Render(view_, many);
  EXPECT_TRUE(view_.updatesEnabled());
  EXPECT_EQ(view_.textCursor().position(), 0);
  EXPECT_FALSE(view_.textCursor().hasSelection());
  EXPECT_EQ(view_.verticalScrollBar()->value(), 0);
  EXPECT_EQ(view_.horizontalScrollBar()->value(), 0);
}

TEST_F(QtRichViewTest, ErrorInTheWalkKeepsEarlierLinesAndPaintingComesBack) {
  EXPECT_THROW(Render(view_, "header\nreceipt\nrecord Type=4\n"), Exception);
  EXPECT_EQ(view_.document()->blockCount(), 3);
  EXPECT_TRUE(view_.updatesEnabled());
  EXPECT_EQ(view_.textCursor().position(), 0);
}

TEST_F(QtRichViewTest, SameContentAsTheMemoryView) {
  TMemoryRichView memory;
  for (TRichView* v : {static_cast<TRichView*>(&view_), static_cast<TRichView*>(&memory)}) {
    Render(*v, TwoReceipts());
    v->SetColor(TColor{10, 20, 30});
    v->SetStyle({false, true, true});
    v->AppendText("Σ\t\xC2\xA0 x\r\ny\rz \xF0\x9F\x98\x80");
  }
  EXPECT_EQ(view_.PlainText(), memory.PlainText());
  EXPECT_EQ(view_.TextLength(), memory.TextLength());
  EXPECT_EQ(view_.StyledRuns(), memory.StyledRuns());
  EXPECT_NE(view_.toPlainText().indexOf(QStringLiteral("ХЛЯБ №1")), -1);  // the item name in Cyrillic
}

TEST_F(QtRichViewTest, FilesRoundTripThroughTheWindowView) {
  TTempDir dir;
  Render(view_, TwoReceipts());
  std::vector<TStyledRun> runs = view_.StyledRuns();
  std::string text = view_.PlainText();
  SaveViewAsRtf(view_, dir / "v.rtf");
  SaveViewAsText(view_, dir / "v.txt");

  TQtRichView other;
  LoadRtfIntoView(other, dir / "v.rtf");
  EXPECT_EQ(other.StyledRuns(), runs);
  LoadTextIntoView(other, dir / "v.txt");
  EXPECT_EQ(other.PlainText(), text);
  for (const auto& run : other.StyledRuns()) {
    EXPECT_EQ(run.Color, kColorBlack);
    EXPECT_EQ(run.Style, TCharStyle{});
  }
}

TEST_F(QtRichViewTest, ClearEmptiesTextAndModifiedMark) {
  view_.AppendText("abc");
  EXPECT_TRUE(view_.Modified());
  view_.Clear();
  EXPECT_FALSE(view_.Modified());
  EXPECT_FALSE(view_.document()->isModified());
  EXPECT_EQ(view_.TextLength(), 0u);
  EXPECT_TRUE(view_.StyledRuns().empty());
  EXPECT_EQ(view_.document()->defaultFont().pixelSize(), 13);
}

TEST_F(QtRichViewTest, DocumentKeepsTheViewSettingsAcrossRenders) {
  Render(view_, kExampleReceipt);
  view_.Clear();
  view_.AppendText("after clear");
  Render(view_, kExampleReceipt);
  EXPECT_TRUE(view_.isReadOnly());
  EXPECT_FALSE(view_.document()->isUndoRedoEnabled());
  EXPECT_EQ(view_.document()->defaultFont().pixelSize(), 13);
  EXPECT_EQ(view_.lineWrapMode(), QTextEdit::NoWrap);
  EXPECT_EQ(view_.document()->defaultTextOption().wrapMode(), QTextOption::NoWrap);
}

}  // namespace
}  // namespace talonex::testing
