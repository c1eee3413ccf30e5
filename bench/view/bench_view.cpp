// bench_view: 100,000 records rendered into the window's view (goal: under 2 s, and within 3 times
// the time the same view takes to take the same text as plain text). Runs offscreen by default.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <cstdlib>
#include <string>

#include "ArchiveBuilder.h"
#include "DecodeJournalToRichText.h"
#include "MemoryRichView.h"
#include "QtRichView.h"

namespace talonex {
namespace {

constexpr int kRecords = 100'000;

// One archive header and receipts of five records: receipt header, two sales, a discount, a payment.
const std::vector<uint8_t>& Archive() {
  static const std::vector<uint8_t> archive = [] {
    std::string d = "header ArchiveNo=7 EcrId=123\n";
    for (int i = 0; (i + 1) * 5 < kRecords + 1; ++i) {
      d += "receipt ZReportNo=15 EcrLogNo=1 OperatorNo=2 DecPoint=2 BonNo=" + std::to_string(i % 10000) +
           " DocNo=" + std::to_string(i) + "\n";
      d += "sale Code=" + std::to_string(100000 + i) +
           " Name=\"ХЛЯБ\" St=1 Vat=2 Group=1 Price=1.20 Quantity=2\n";
      d += "sale Code=12 Name=MILK St=1 Vat=2 Group=3 Price=2.35 Quantity=1.5\n";
      d += "discount IsDiscount=1 TotalSum=5.92 Value=10.00\n";
      d += "payment NotLast=0 PayType=" + std::to_string(i % 10) +
           " Date=14.12.2005 Time=10:15 TotalSum=5.33 EnteredSum=10.00\n";
    }
    return BuildArchive(d);
  }();
  return archive;
}

TRegionalSettings Settings() {
  TRegionalSettings s;
  s.ShortDateFormat = "%d.%m.%Y";
  s.LongTimeFormat = "%H:%M:%S";
  return s;
}

void Render(TRichView& view) {
  TByteStream stream(Archive());
  TDecodeJournalVer0ToRichText renderer;
  renderer.InStream = &stream;
  renderer.OutEdit = &view;
  renderer.Regional = Settings();
  renderer.Decode();
}

// Until the view has painted its first page (the view lays the rest out while the user reads it),
// or, with fullLayout, until every line is laid out.
void Settle(TQtRichView& view, bool fullLayout) {
  QApplication::processEvents();
  if (fullLayout) benchmark::DoNotOptimize(view.document()->documentLayout()->documentSize());
}

TQtRichView& ShownView() {
  static TQtRichView* view = [] {
    auto* v = new TQtRichView;
    v->resize(780, 480);
    v->show();
    QApplication::processEvents();
    return v;
  }();
  return *view;
}

void BM_RenderIntoQtView(benchmark::State& state) {
  TQtRichView& view = ShownView();
  for (auto _ : state) {
    Render(view);
    Settle(view, state.range(0) != 0);
  }
  state.counters["records"] = static_cast<double>(Archive().size() / kRecordSize);
  state.counters["chars"] = static_cast<double>(view.TextLength());
}

void BM_SetPlainTextIntoQtView(benchmark::State& state) {
  TQtRichView& view = ShownView();
  TMemoryRichView memory;
  Render(memory);
  const QString text = QString::fromStdString(memory.PlainText());
  for (auto _ : state) {
    view.Clear();
    view.setPlainText(text);
    Settle(view, state.range(0) != 0);
  }
  state.counters["chars"] = static_cast<double>(view.TextLength());
}

void BM_RenderIntoMemoryView(benchmark::State& state) {
  for (auto _ : state) {
    TMemoryRichView view;
    Render(view);
    benchmark::DoNotOptimize(view.TextLength());
  }
}

// Argument: 0 = until the first page is painted, 1 = until the whole text is laid out.
BENCHMARK(BM_RenderIntoQtView)
    ->ArgName("fullLayout")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_SetPlainTextIntoQtView)
    ->ArgName("fullLayout")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_RenderIntoMemoryView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace talonex

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
