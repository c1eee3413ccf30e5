// Printing the view: every line's text is painted whole and inside the page, whatever its length
// (smaller font, landscape, wrapped rows); every page has its header; the PDF goes through the save
// routine and a cancelled one writes nothing.
#include <gtest/gtest.h>

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>

#include "AtomicFile.h"
#include "Printing.h"
#include "QtRichView.h"
#include "QtTestApplication.h"
#include "ViewTestUtil.h"

namespace talonex::testing {
namespace {

// A paint device that keeps every text item painted on it: where, how wide, what.
struct TPaintedText {
  QPointF At;  // the baseline's start
  qreal Width;
  QString Text;
};

class TRecordingEngine : public QPaintEngine {
 public:
  TRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    Texts.push_back({p, item.width(), item.text()});
  }
  Type type() const override { return QPaintEngine::User; }
  std::vector<TPaintedText> Texts;
};

class TRecordingDevice : public QPaintDevice {
 public:
  TRecordingDevice(int width, int height, int dpi) : width_(width), height_(height), dpi_(dpi) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  std::vector<TPaintedText>& Texts() { return engine_.Texts; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return width_;
      case PdmHeight:
        return height_;
      case PdmWidthMM:
        return width_ * 254 / dpi_ / 10;
      case PdmHeightMM:
        return height_ * 254 / dpi_ / 10;
      case PdmNumColors:
        return INT_MAX;
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return dpi_;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  int width_, height_, dpi_;
  mutable TRecordingEngine engine_;
};

struct TPrintCase {
  const char* Name;
  std::string Text;  // plain text for the view; empty: a journal with the longest payment lines
  bool Landscape;
  bool Wrapped;
};

void PrintTo(const TPrintCase& c, std::ostream* os) {
  *os << c.Name;
}

std::string Journal() {
  std::string d = "header ArchiveNo=7 EcrId=40117723\n";
  for (int i = 0; i < 60; ++i)
    d += "receipt BonNo=" + std::to_string(i) +
         " DecPoint=2\nsale Code=12 Name=\"ХЛЯБ №1\" Price=1.20 Quantity=2\n"
         "payment NotLast=0 PayType=9 Date=15.12.2005 Time=18:00 TotalSum=0.38 EnteredSum=0.50 "
         "TotalSum2=0.19 EnteredSum2=0.25\n";
  return d;
}

std::string LongLines(size_t lines, size_t length) {
  std::string text;
  for (size_t i = 0; i < lines; ++i) {
    std::string line = "[Sell] " + std::to_string(i) + " ";
    while (line.size() < length) line += "ХЛЯБ Total Sum 2.16; ";
    text += line.substr(0, line.find_last_of(' ')) + "\n";
  }
  return text;
}

class PrintingTest : public ::testing::TestWithParam<TPrintCase> {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication("test_view_qt"); }
  TQtRichView view_;
};

// An A4 page's printable area at 300 dpi, upright and turned.
constexpr int kDpi = 300, kShort = 2300, kLong = 3300;

TEST_P(PrintingTest, EveryLineIsPaintedWholeInsideThePage) {
  const TPrintCase& c = GetParam();
  if (c.Text.empty()) {
    Render(view_, Journal());
  } else {
    view_.AppendText(c.Text);
  }
  TRecordingDevice upright(kShort, kLong, kDpi);
  std::unique_ptr<TPageLayout> plan = PlanPages(view_, upright, true);
  EXPECT_EQ(plan->Landscape(), c.Landscape);
  EXPECT_EQ(plan->WrapColumns() > 0, c.Wrapped);
  EXPECT_GE(plan->PointSize(), kMinPrintPoints);
  TRecordingDevice turned(kLong, kShort, kDpi);
  TRecordingDevice& device = c.Landscape ? turned : upright;
  if (c.Landscape) plan = PlanPages(view_, turned, false);
  const TPageLayout& layout = *plan;
  const TPrintHeaderFields fields{"day1.bin", "40117723", "16.12.2026"};

  std::vector<std::string> rebuilt(view_.LineCount());
  for (size_t page = 0; page < layout.PageCount(); ++page) {
    device.Texts().clear();
    {
      QPainter painter(&device);
      PaintPage(painter, view_, layout, fields, page);
    }
    // The painted text by baseline, left to right: the header's line first, then the rows.
    std::map<qreal, std::vector<TPaintedText>> rows;
    for (const TPaintedText& t : device.Texts()) {
      EXPECT_GE(t.At.x(), 0) << t.Text.toStdString();
      EXPECT_LE(t.At.x() + t.Width, device.width()) << "cut at the right: " << t.Text.toStdString();
      EXPECT_LE(t.At.y(), device.height());
      rows[t.At.y()].push_back(t);
    }
    ASSERT_FALSE(rows.empty());
    auto it = rows.begin();
    QString header;
    for (const auto& t : it->second) header += t.Text;
    EXPECT_TRUE(header.contains(QStringLiteral("day1.bin"))) << header.toStdString();
    EXPECT_TRUE(header.contains(QStringLiteral("ECR ID: 40117723"))) << header.toStdString();
    EXPECT_TRUE(header.endsWith(QStringLiteral("%1 / %2").arg(page + 1).arg(layout.PageCount())))
        << header.toStdString();
    std::vector<TPrintRow> expected = layout.PageRows(page);
    ASSERT_EQ(rows.size(), expected.size() + 1 -
                               std::count_if(expected.begin(), expected.end(),
                                             [](const TPrintRow& r) { return r.End == r.Begin; }));
    ++it;
    for (const TPrintRow& row : expected) {
      if (row.End == row.Begin) continue;  // an empty line paints nothing
      std::vector<TPaintedText> parts = it->second;
      std::sort(parts.begin(), parts.end(), [](auto& a, auto& b) { return a.At.x() < b.At.x(); });
      QString text;
      for (const auto& t : parts) text += t.Text;
      rebuilt[row.Line] += text.toStdString();
      ++it;
    }
  }
  // Put together, the rows give every line of the view whole.
  for (size_t line = 0; line < view_.LineCount(); ++line)
    EXPECT_EQ(rebuilt[line], std::string(view_.Source().Line(line))) << "line " << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintingTest,
    ::testing::Values(TPrintCase{"JournalWithPaymentsInTwoCurrencies", "", false, false},
                      TPrintCase{"ShortLines", LongLines(300, 60), false, false},
                      TPrintCase{"LinesForLandscape", LongLines(100, 180), true, false},
                      TPrintCase{"LinesTooLongEvenForLandscape", LongLines(100, 700), true, true}),
    [](const ::testing::TestParamInfo<TPrintCase>& param) { return std::string(param.param.Name); });

class PrintToPdfTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication("test_view_qt"); }
  TQtRichView view_;
  TTempDir dir_;
  const TPrintHeaderFields fields_{"", "123", "16.12.2026"};

  size_t FilesInDir() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_.Path()),
                                             std::filesystem::directory_iterator()));
  }
};

TEST_F(PrintToPdfTest, PagesStreamThroughTheSaveRoutineAndCancelWritesNothing) {
  Render(view_, Journal());
  const std::string pdf = dir_ / "day.pdf";
  std::vector<size_t> told;
  EXPECT_TRUE(
      PrintToPdf(nullptr, view_, fields_, pdf, QStringLiteral("Talonex"), [&](size_t page, size_t pages) {
        told.push_back(page);
        EXPECT_GT(pages, page);
        return true;
      }));
  std::string bytes = ReadFile(pdf);
  EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
  EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
  size_t pageObjects = 0;
  for (size_t at = bytes.find("/Type /Page\n"); at != std::string::npos;
       at = bytes.find("/Type /Page\n", at + 1))
    ++pageObjects;
  EXPECT_EQ(pageObjects, told.size());
  EXPECT_GE(pageObjects, 2u);

  // Cancelled on the second page: false, the earlier file as it was, no temporary file left.
  WriteFile(dir_ / "day.pdf", "earlier");
  EXPECT_FALSE(PrintToPdf(nullptr, view_, fields_, pdf, QStringLiteral("Talonex"),
                          [](size_t page, size_t) { return page < 1; }));
  EXPECT_EQ(ReadFile(pdf), "earlier");
  EXPECT_EQ(FilesInDir(), 1u);
  EXPECT_FALSE(PrintToPdf(nullptr, view_, fields_, dir_ / "new.pdf", QStringLiteral("Talonex"),
                          [](size_t, size_t) { return false; }));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "new.pdf"));
  EXPECT_EQ(FilesInDir(), 1u);
  // The save routine's error reaches the caller.
  EXPECT_THROW(PrintToPdf(nullptr, view_, fields_, dir_ / "no folder/x.pdf", QStringLiteral("Talonex")),
               EFCreateError);
}

}  // namespace
}  // namespace talonex::testing
