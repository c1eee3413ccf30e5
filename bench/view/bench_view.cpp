// bench_view: the journal view with large journals, offscreen, in the real widget at the window's
// size. Goals: 100,000 records rendered with the first screen painted and the whole journal
// scrollable in <= 0.3 s, 500,000 in <= 1 s, 2,000,000 in <= 4 s; the view's memory <= 120 bytes per
// record; scrolling to the end, a find over the whole journal and save as .txt of 500,000 records
// each <= 1 s. For comparison, the other way a view could go: a QPlainTextEdit that takes the same
// lines with per-line formats (laid out by Qt's document). Crafted .rtf files (a long font table
// before the text, a colour change at every character) read in time linear in their size: a 3.4 MB
// file of 10,000 fonts opened in the view <= 0.5 s, 4,000,000 colour changes <= 3 s with the view
// holding about 8 bytes per change. Print to PDF of 100,000 records streams into the save routine:
// the process's peak grows by far less than the PDF's size; of 1,000,000 records <= 20 s, the
// journal's lines made from its archive block by block as the pages go. Runs offscreen by default.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "BenchJournal.h"
#include "CraftedRtf.h"
#include "DecodeJournalToRichText.h"
#include "JournalLineSource.h"
#include "MemoryRichView.h"
#include "Printing.h"
#include "QtRichView.h"
#include "Rtf.h"
#include "ViewFiles.h"

namespace talonex {
namespace {

using bench::Archive;
using bench::Render;

// The view as the window shows it: 780 by 480 pixels.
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

// Until the first screen is painted: the pending events run and the viewport paints now.
void FirstPaint(QWidget& view) {
  QApplication::processEvents();
  if (auto* area = qobject_cast<QAbstractScrollArea*>(&view)) area->viewport()->repaint();
}

size_t PeakRss() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<size_t>(usage.ru_maxrss) * 1024;
}

// Argument: records. The render into the window's view until its first screen is painted; the
// whole journal is then scrollable (the scroll range is set, nothing is laid out later).
void BM_RenderAndFirstPaint(benchmark::State& state) {
  TQtRichView& view = ShownView();
  Archive(state.range(0));
  view.Clear();
  size_t peakBefore = PeakRss();
  for (auto _ : state) {
    Render(view, state.range(0));
    FirstPaint(view);
  }
  auto records = static_cast<double>(state.range(0));
  state.counters["lines"] = static_cast<double>(view.LineCount());
  state.counters["store_B_per_record"] = static_cast<double>(view.Source().MemoryBytes()) / records;
  state.counters["peak_growth_B_per_record"] = static_cast<double>(PeakRss() - peakBefore) / records;
  state.counters["scroll_max"] = view.verticalScrollBar()->maximum();
}
BENCHMARK(BM_RenderAndFirstPaint)
    ->ArgName("records")
    ->Arg(100'000)
    ->Arg(500'000)
    ->Arg(2'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Scrolling to the end of 500,000 records and painting the last screen, then back to the top.
void BM_ScrollToEnd(benchmark::State& state) {
  TQtRichView& view = ShownView();
  Render(view, state.range(0));
  FirstPaint(view);
  for (auto _ : state) {
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    FirstPaint(view);
    state.PauseTiming();
    view.verticalScrollBar()->setValue(0);
    FirstPaint(view);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ScrollToEnd)->ArgName("records")->Arg(500'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A find that looks at every line of 500,000 records (the text is not there: the search goes round).
void BM_FindOverAll(benchmark::State& state) {
  TQtRichView& view = ShownView();
  Render(view, state.range(0));
  for (auto _ : state) {
    view.CaretToStart();
    benchmark::DoNotOptimize(view.Find(QStringLiteral("хляб бял")));
  }
}
BENCHMARK(BM_FindOverAll)->ArgName("records")->Arg(500'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Save as .txt and as .rtf of 500,000 records (the save routine's temporary file and fsync included).
void BM_Save(benchmark::State& state) {
  TQtRichView& view = ShownView();
  Render(view, 500'000);
  std::string dir = std::filesystem::temp_directory_path() / "bench_view_save";
  std::filesystem::create_directories(dir);
  std::string name = dir + (state.range(0) == 0 ? "/v.txt" : "/v.rtf");
  for (auto _ : state) {
    if (state.range(0) == 0)
      SaveViewAsText(view, name);
    else
      SaveViewAsRtf(view, name);
  }
  state.counters["MiB"] = static_cast<double>(std::filesystem::file_size(name)) / (1 << 20);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Save)->ArgName("rtf")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

const std::string& CraftedRtf(int64_t kind) {
  static std::map<int64_t, std::string> files;
  std::string& rtf = files[kind];
  if (rtf.empty()) rtf = kind == 0 ? RtfManyFonts(10'000, 800'000) : RtfManyColorChanges(4'000'000, 1000);
  return rtf;
}

// The reader alone over a crafted file. Argument 0: 10,000 fonts before 800,000 characters in the
// last one (3.4 MB); 1: 4,000,000 colour changes among 1,000 colours.
void BM_RtfReader(benchmark::State& state) {
  const std::string& rtf = CraftedRtf(state.range(0));
  size_t pieces = 0;
  for (auto _ : state) {
    pieces = 0;
    ReadRtf(rtf, [&pieces](std::string_view, TColor, TCharStyle) { ++pieces; });
  }
  state.counters["MiB"] = static_cast<double>(rtf.size()) / (1 << 20);
  state.counters["pieces"] = static_cast<double>(pieces);
  state.SetBytesProcessed(static_cast<int64_t>(rtf.size()) * state.iterations());
}
BENCHMARK(BM_RtfReader)->ArgName("colors")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the same files into the window's view until its first screen is painted (file read,
// reader, line store), with the view's memory and the process's peak growth.
void BM_OpenCraftedRtf(benchmark::State& state) {
  TQtRichView& view = ShownView();
  view.Clear();
  std::string dir = std::filesystem::temp_directory_path() / "bench_view_rtf";
  std::filesystem::create_directories(dir);
  std::string name = dir + "/crafted.rtf";
  {
    const std::string& rtf = CraftedRtf(state.range(0));
    std::FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(rtf.data(), 1, rtf.size(), f);
    std::fclose(f);
  }
  size_t peakBefore = PeakRss();
  for (auto _ : state) {
    LoadRtfIntoView(view, name);
    FirstPaint(view);
  }
  state.counters["lines"] = static_cast<double>(view.LineCount());
  state.counters["store_MiB"] = static_cast<double>(view.Source().MemoryBytes()) / (1 << 20);
  state.counters["peak_growth_MiB"] = static_cast<double>(PeakRss() - peakBefore) / (1 << 20);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpenCraftedRtf)
    ->ArgName("colors")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// Print to PDF through the save routine (A4, 300 dpi), with the PDF's size and the process's peak
// growth: the pages go to the file as they are painted, not into memory first. Arguments: records,
// and where the view's lines come from: 1 the journal made from its archive block by block (as the
// window shows an opened journal), 0 its whole render held in the view (as an opened text file).
void BM_PrintToPdf(benchmark::State& state) {
  TQtRichView& view = ShownView();
  TByteStream archive(Archive(state.range(0)));
  if (state.range(1)) {
    view.ShowLines(std::make_shared<TJournalLineSource>(archive, archive.Size(), bench::Settings()));
  } else {
    Render(view, state.range(0));
  }
  std::string dir = std::filesystem::temp_directory_path() / "bench_view_pdf";
  std::filesystem::create_directories(dir);
  std::string name = dir + "/journal.pdf";
  size_t peakBefore = PeakRss();
  size_t pages = 0;
  for (auto _ : state) {
    const TPrintJob job{view.Source(), ZoomPoints(0), TPrintHeaderFields{"journal.bin", "123", "16.12.2026"}};
    PrintToPdf(nullptr, job, name, [&pages](size_t, size_t all) {
      pages = all;
      return true;
    });
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["pdf_MiB"] = static_cast<double>(std::filesystem::file_size(name)) / (1 << 20);
  state.counters["peak_growth_MiB"] = static_cast<double>(PeakRss() - peakBefore) / (1 << 20);
  view.Clear();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrintToPdf)
    ->ArgNames({"records", "archive"})
    ->Args({100'000, 1})
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The other idea: a QPlainTextEdit fed the same lines with their formats, until its first screen is
// painted.
void BM_PlainTextEditWithFormats(benchmark::State& state) {
  TMemoryRichView memory;
  Render(memory, state.range(0));
  std::vector<TStyledRun> runs = memory.StyledRuns();
  static QPlainTextEdit* edit = [] {
    auto* e = new QPlainTextEdit;
    e->setReadOnly(true);
    e->setLineWrapMode(QPlainTextEdit::NoWrap);
    e->setFont(TQtRichView::ViewFont());
    e->resize(780, 480);
    e->show();
    return e;
  }();
  for (auto _ : state) {
    edit->clear();
    QTextCursor cursor(edit->document());
    cursor.beginEditBlock();
    for (const TStyledRun& run : runs) {
      QTextCharFormat f;
      f.setForeground(QColor(run.Color.R, run.Color.G, run.Color.B));
      f.setFontWeight(run.Style.Bold ? QFont::Bold : QFont::Normal);
      cursor.insertText(QString::fromStdString(run.Text), f);
    }
    cursor.endEditBlock();
    FirstPaint(*edit);
  }
  state.counters["lines"] = edit->document()->blockCount();
}
BENCHMARK(BM_PlainTextEditWithFormats)
    ->ArgName("records")
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

void BM_RenderIntoMemoryView(benchmark::State& state) {
  for (auto _ : state) {
    TMemoryRichView view;
    Render(view, state.range(0));
    benchmark::DoNotOptimize(view.TextLength());
  }
}
BENCHMARK(BM_RenderIntoMemoryView)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
