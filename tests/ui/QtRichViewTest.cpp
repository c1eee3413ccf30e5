// The window's view, the real widget driven offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>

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

std::vector<TFragment> FragmentsOf(const TQtRichView& view, size_t line) {
  std::vector<TFragment> out;
  for (const TStyledRun& run : view.LineRuns(line))
    out.push_back(
        {QString::fromStdString(run.Text), QColor(run.Color.R, run.Color.G, run.Color.B), run.Style.Bold});
  return out;
}

// Whether any pixel of the image has exactly this colour.
bool HasPixel(const QImage& image, QColor color) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == color) return true;
  return false;
}

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(w, &press);
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)),
                type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, modifiers);
  QApplication::sendEvent(w, &e);
}

TEST_F(QtRichViewTest, ExampleShowsSixLinesColouredWithBoldLabels) {
  Render(view_, kExampleReceipt);
  EXPECT_EQ(view_.PlainText(), kExampleText);

  struct {
    const char* Label;
    QColor Color;
  } lines[] = {{"[Header]", QColor(128, 0, 0)},
               {"[BonHeader]", QColor(0, 0, 255)},
               {"[Sell]", QColor(0, 0, 0)},
               {"[Item/Discount]", QColor(128, 0, 128)},
               {"[Last Payment]", QColor(0, 128, 0)}};
  // Five record lines, the empty line, and the empty end after the last line break.
  ASSERT_EQ(view_.LineCount(), 7u);
  for (size_t i = 0; i < 5; ++i) {
    std::vector<TFragment> f = FragmentsOf(view_, i);
    ASSERT_EQ(f.size(), 2u) << i;
    EXPECT_EQ(f[0].Text, QString::fromLatin1(lines[i].Label));
    EXPECT_TRUE(f[0].Bold) << i;
    EXPECT_FALSE(f[1].Bold) << i;
    EXPECT_EQ(f[0].Color, lines[i].Color) << i;
    EXPECT_EQ(f[1].Color, lines[i].Color) << i;
  }
  EXPECT_TRUE(view_.LineText(5).isEmpty());
  // The empty line is green and regular, as the last payment left the insertion point.
  ASSERT_EQ(FragmentsOf(view_, 5).size(), 1u);
  EXPECT_EQ(FragmentsOf(view_, 5)[0].Color, QColor(0, 128, 0));

  // Black is an explicit colour, not the palette's text colour: with a red text colour in the
  // palette, the sale line still paints black and nothing paints red.
  QPalette red = view_.palette();
  red.setColor(QPalette::Text, QColor(255, 0, 0));
  view_.setPalette(red);
  view_.resize(700, 200);
  QImage shot = view_.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(HasPixel(shot, QColor(0, 0, 0)));
  EXPECT_TRUE(HasPixel(shot, QColor(128, 0, 0)));
  EXPECT_TRUE(HasPixel(shot, QColor(0, 128, 0)));
  EXPECT_FALSE(HasPixel(shot, QColor(255, 0, 0)));
}

// Read-only, fixed-pitch, unwrapped, with scroll bars as needed: at the start and the same after
// renders and a Clear (the settings belong to the view, not to one journal).
TEST_F(QtRichViewTest, ReadOnlyUnwrappedFixedPitchBeforeAndAfterRenders) {
  for (const char* when : {"new", "after renders and a clear"}) {
    SCOPED_TRACE(when);
    if (std::string(when) != "new") {
      Render(view_, kExampleReceipt);
      view_.Clear();
      view_.AppendText("after clear");
      Render(view_, kExampleReceipt);
      // Nothing to undo: Ctrl+Z leaves the text as it is.
      std::string text = view_.PlainText();
      SendKey(&view_, Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(view_.PlainText(), text);
    }
    EXPECT_TRUE(view_.isReadOnly());
    EXPECT_EQ(view_.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(view_.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QFont font = view_.font();
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << font.family().toStdString();
    // No wrapping: a line wider than the view stays one line and scrolls sideways.
    view_.resize(300, 200);
    size_t lines = view_.LineCount();
    view_.AppendText(std::string(400, 'W'));
    EXPECT_EQ(view_.LineCount(), lines);
    EXPECT_GT(view_.horizontalScrollBar()->maximum(), 0);
  }
}

// Tabs go to the next stop of eight columns, so a line with tabs is wider than its characters: the
// scroll range reaches its end (End shows its last character) however the lines count characters.
TEST_F(QtRichViewTest, ALineWithTabsCanBeScrolledToItsEnd) {
  view_.resize(300, 200);
  view_.show();
  std::string tabbed;
  for (int i = 0; i < 20; ++i) tabbed += "a\t";
  tabbed += "END";
  view_.AppendText(std::string(40, 'x') + "\n" + tabbed);
  view_.Select(TViewPos{1, 0}, TViewPos{1, 0});
  SendKey(&view_, Qt::Key_End);
  ASSERT_EQ(view_.Caret(), (TViewPos{1, static_cast<size_t>(view_.LineText(1).size())}));
  QApplication::processEvents();
  // The end of the line, laid out as painted, is inside the viewport at the scroll position.
  QTextLayout layout(view_.LineText(1), view_.font(), view_.viewport());
  QTextOption option;
  option.setTabStopDistance(QFontMetricsF(view_.font(), view_.viewport()).horizontalAdvance(QLatin1Char(' ')) * 8);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  qreal end = line.naturalTextWidth();
  EXPECT_GT(end, 161 * QFontMetricsF(view_.font()).horizontalAdvance(QLatin1Char('0')) - 1);
  QScrollBar* bar = view_.horizontalScrollBar();
  EXPECT_GE(bar->maximum() + view_.viewport()->width(), static_cast<int>(end));
  EXPECT_LE(end - bar->value(), view_.viewport()->width());
  EXPECT_GE(end - bar->value(), 0);
  // The widest scroll position shows the end too.
  bar->setValue(bar->maximum());
  EXPECT_LE(end - bar->value(), view_.viewport()->width());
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
  EXPECT_FALSE(view_.PaintingSuspended());
  EXPECT_EQ(view_.Caret(), TViewPos{});
  EXPECT_FALSE(view_.HasSelection());
  EXPECT_EQ(view_.verticalScrollBar()->value(), 0);
  EXPECT_EQ(view_.horizontalScrollBar()->value(), 0);
}

TEST_F(QtRichViewTest, ErrorInTheWalkKeepsEarlierLinesAndPaintingComesBack) {
  EXPECT_THROW(Render(view_, "header\nreceipt\nrecord Type=4\n"), Exception);
  EXPECT_EQ(view_.LineCount(), 3u);
  EXPECT_TRUE(view_.updatesEnabled());
  EXPECT_FALSE(view_.PaintingSuspended());
  EXPECT_EQ(view_.Caret(), TViewPos{});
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
  EXPECT_NE(view_.PlainText().find("ХЛЯБ №1"), std::string::npos);  // the item name in Cyrillic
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
  EXPECT_EQ(view_.TextLength(), 0u);
  EXPECT_TRUE(view_.StyledRuns().empty());
  EXPECT_EQ(view_.font().pixelSize(), 13);
}

// A render replaces the journal the view holds: nothing of earlier renders stays behind (each render
// once left a whole document behind as a child of the view).
TEST_F(QtRichViewTest, RepeatedRendersHoldOneJournal) {
  Render(view_, kExampleReceipt);
  size_t bytes = view_.Source().MemoryBytes();
  size_t lines = view_.LineCount();
  auto children = view_.findChildren<QObject*>().size();
  for (int i = 0; i < 300; ++i) Render(view_, kExampleReceipt);
  EXPECT_EQ(view_.Source().MemoryBytes(), bytes);
  EXPECT_EQ(view_.findChildren<QObject*>().size(), children);
  EXPECT_EQ(view_.LineCount(), lines);
}

// Many receipts, so that the view scrolls: line 0 the archive header, then five lines per receipt.
std::string ManyReceipts(int receipts) {
  std::string d = "header ArchiveNo=7 EcrId=123\n";
  for (int i = 0; i < receipts; ++i)
    d += "receipt BonNo=" + std::to_string(i) + " DecPoint=2\nsale Code=" + std::to_string(1000 + i) +
         (i == receipts - 1 ? " Name=\"ХЛЯБ №1\"" : " Name=MILK") +
         " Price=1.20 Quantity=2\ndiscount TotalSum=2.40 Value=0.10\npayment TotalSum=2.30 EnteredSum=5\n";
  return d;
}

TEST_F(QtRichViewTest, MouseAndKeyboardSelectAndCopy) {
  Render(view_, kExampleReceipt);
  view_.resize(700, 200);
  view_.show();
  QWidget* port = view_.viewport();
  // A press at the start of the first line and a drag to the second line's start.
  int h = view_.LineHeight();
  SendMouse(port, QEvent::MouseButtonPress, QPoint(1, 4 + h / 2), Qt::LeftButton);
  SendMouse(port, QEvent::MouseMove, QPoint(1, 4 + h + h / 2), Qt::LeftButton);
  EXPECT_EQ(view_.SelectedText().toStdString(), "[Header] Archive No: 7  Ecr ID: 123\n");
  // Shift+End extends to the end of the second line; Ctrl+C copies.
  SendKey(&view_, Qt::Key_End, Qt::ShiftModifier);
  SendKey(&view_, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            Line(kExampleText, 0) + "\n" + Line(kExampleText, 1));
  // Home without Shift drops the selection; Ctrl+A selects everything, which copies as the text.
  SendKey(&view_, Qt::Key_Home);
  EXPECT_FALSE(view_.HasSelection());
  EXPECT_EQ(view_.Caret(), (TViewPos{1, 0}));
  SendKey(&view_, Qt::Key_A, Qt::ControlModifier);
  SendKey(&view_, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), kExampleText);
  // A double click selects the word under the mouse.
  int x = 4 + QFontMetrics(view_.font()).horizontalAdvance(QStringLiteral("[Hea"));
  SendMouse(port, QEvent::MouseButtonDblClick, QPoint(x, 4 + h / 2), Qt::LeftButton);
  EXPECT_EQ(view_.SelectedText().toStdString(), "Header");
}

TEST_F(QtRichViewTest, ContextMenuOffersCopyAndSelectAll) {
  Render(view_, kExampleReceipt);
  view_.resize(400, 200);
  view_.show();
  QStringList items;
  bool copyEnabled = true;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) {
        items << a->text();
        if (a->text() == QStringLiteral("&Copy")) copyEnabled = a->isEnabled();
      }
    menu->close();
  });
  QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(10, 10),
                      view_.viewport()->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(view_.viewport(), &e);
  EXPECT_EQ(items, (QStringList{QStringLiteral("&Copy"), QStringLiteral("Select All")}));
  EXPECT_FALSE(copyEnabled);  // nothing selected yet
}

TEST_F(QtRichViewTest, FindSelectsAndScrollsToTheHitGoingRound) {
  Render(view_, ManyReceipts(200));
  view_.resize(500, 200);
  view_.show();
  const size_t lastSale = 1 + 199 * 5 + 1;
  struct {
    const char* Text;
    bool Backward;
    bool Found;
    size_t Line;  // of the hit
    const char* Selected;
  } steps[] = {
      {"хляб №1", false, true, lastSale, "ХЛЯБ №1"},          // Cyrillic without regard to case, far down
      {"ecr id", false, true, 0, "Ecr ID"},                   // forward from there goes round to the top
      {"ECR ID", false, true, 0, "Ecr ID"},                   // the only hit, found again after going round
      {"milk", true, true, lastSale - 5, "MILK"},             // backward from the top goes round to the end
      {"milk", true, true, lastSale - 10, "MILK"},            // and on backward
      {"no such text", false, false, lastSale - 10, "MILK"},  // nothing found: the selection stays
  };
  for (const auto& step : steps) {
    EXPECT_EQ(view_.Find(QString::fromUtf8(step.Text), step.Backward), step.Found) << step.Text;
    EXPECT_EQ(view_.Caret().Line, step.Line) << step.Text;
    EXPECT_EQ(view_.SelectedText().toStdString(), step.Selected) << step.Text;
    size_t first = view_.FirstVisibleLine();
    EXPECT_LE(first, step.Line) << step.Text;
    EXPECT_LT(step.Line, first + static_cast<size_t>(view_.VisibleLines())) << step.Text;
  }
  EXPECT_FALSE(view_.Find(QString()));
}

TEST_F(QtRichViewTest, ZoomChangesTheFontSizeAndTellsIt) {
  Render(view_, kExampleReceipt);
  std::vector<int> told;
  QObject::connect(&view_, &TQtRichView::zoomChanged, [&](int px) { told.push_back(px); });
  int height = view_.LineHeight();
  view_.ZoomIn();
  view_.ZoomIn(3);
  EXPECT_EQ(view_.ZoomPixelSize(), 17);
  EXPECT_GT(view_.LineHeight(), height);
  view_.ZoomOut();
  view_.ZoomReset();
  view_.ZoomReset();  // no change, nothing told
  view_.ZoomOut(100);
  EXPECT_EQ(told, (std::vector<int>{14, 17, 16, 13, 6}));
  view_.SetZoomPixelSize(1000);
  EXPECT_EQ(view_.ZoomPixelSize(), 72);
  view_.ZoomReset();
  EXPECT_EQ(view_.LineHeight(), height);
  EXPECT_EQ(view_.font().pixelSize(), 13);
}

TEST_F(QtRichViewTest, ScrollingShowsTheLinesOfTheScrollPosition) {
  Render(view_, ManyReceipts(500));
  view_.resize(600, 300);
  view_.show();
  QScrollBar* bar = view_.verticalScrollBar();
  EXPECT_EQ(bar->maximum(), static_cast<int>(view_.LineCount()) - view_.VisibleLines());
  bar->setValue(bar->maximum());
  EXPECT_EQ(view_.FirstVisibleLine() + static_cast<size_t>(view_.VisibleLines()), view_.LineCount());
  // The last lines are painted: the last payment is green, in the lower part of the viewport.
  QImage shot = view_.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(HasPixel(shot.copy(0, shot.height() / 2, shot.width(), shot.height() / 2), QColor(0, 128, 0)));
  // Ctrl+Home goes back to the top.
  SendKey(&view_, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(bar->value(), 0);
  SendKey(&view_, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(bar->value(), bar->maximum());
}
}  // namespace
}  // namespace talonex::testing
