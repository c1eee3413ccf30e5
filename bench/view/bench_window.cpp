// bench_window: the Qt window with a large journal, as a user meets it, offscreen at the window's
// size. Goals for 2,000,000 records: File > Open until the first screen is painted and the window
// answers a key in <= 0.2 s; the memory the window takes beside the archive's own bytes <= 16 bytes
// per record; a jump to any place painted in <= 16 ms; a find that looks at every line <= 1 s;
// Select All + Copy <= 2 s.
//   bench_window [records] [--repeat=N]     (default 2000000, 5 runs; best and median, wall clock)
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSettings>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Application.h"
#include "BenchJournal.h"
#include "BenchTiming.h"
#include "MainForm.h"

namespace talonex {
namespace {

// The process's resident memory now.
size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4096;
}

void Painted(TfmMain& form) {
  QApplication::processEvents();
  form.RichEdit->viewport()->repaint();
}

struct TFigure {
  double Best = 0, Median = 0;
};

TFigure Time(int repeat, const std::function<void()>& prepare, const std::function<void()>& run) {
  auto [best, median] = bench::Time(repeat, prepare, run);
  return {best, median};
}

void Print(const char* what, TFigure f, const std::string& note = {}) {
  std::printf("%-40s %10.1f %10.1f   %s\n", what, f.Best, f.Median, note.c_str());
  std::fflush(stdout);
}

int Run(int64_t records, int repeat) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("bench_window_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString((dir / "config").string()));
  const std::string file = (dir / "journal.bin").string();
  {
    const std::vector<uint8_t>& archive = bench::Archive(records);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(archive.data()),
                                                static_cast<std::streamsize>(archive.size()));
  }
  TParamList noParams;
  auto form = std::make_unique<TfmMain>(noParams);
  form->SetFileDialogExecutor([&file](QFileDialog&, const TFileDialogRequest&) { return std::optional(file); });
  form->resize(800, 560);
  form->show();
  QApplication::processEvents();

  std::printf("%lld records; %-26s %10s %10s\n", static_cast<long long>(records), "", "best ms", "median ms");
  // The memory of the first open, beside the archive's bytes.
  size_t before = ResidentBytes();
  form->Open1->trigger();
  Painted(*form);
  const double beside =
      (static_cast<double>(ResidentBytes()) - static_cast<double>(before)) / static_cast<double>(records) - 32;
  TFigure open = Time(
      repeat,
      [&] {
        form->New1->trigger();
        QApplication::processEvents();
      },
      [&] {
        form->Open1->trigger();
        Painted(*form);
        // It answers: a key moves the caret and the screen is painted again.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(form->RichEdit, &down);
        Painted(*form);
      });
  Print("open, painted, answers a key", open,
        "memory beside the archive " + std::to_string(beside) + " B/record");

  QScrollBar* bar = form->RichEdit->verticalScrollBar();
  std::mt19937 random(7);
  Print("jump anywhere, painted", Time(
                                      repeat * 4, [] {},
                                      [&] {
                                        bar->setValue(static_cast<int>(random() % static_cast<unsigned>(bar->maximum() + 1)));
                                        Painted(*form);
                                      }));
  bool found = true;
  TFigure find = Time(
      repeat, [&] { form->RichEdit->SelectAll(); },
      [&] { found = form->RichEdit->Find(QStringLiteral("хляб бял")); });
  Print("find over every line (no hit)", find, found ? "found?!" : "not found");
  Print("select all + copy", Time(
                                 repeat, [] {},
                                 [&] {
                                   form->RichEdit->SelectAll();
                                   form->RichEdit->Copy();
                                 }));
  form.reset();
  fs::remove_all(dir);
  return 0;
}

}  // namespace
}  // namespace talonex

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int64_t records = 2'000'000;
  int repeat = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--repeat=", 9) == 0)
      repeat = std::max(1, std::atoi(argv[i] + 9));
    else if (argv[i][0] != '-')
      records = std::atoll(argv[i]);
  }
  talonex::TApplication app(argc, argv);
  return talonex::Run(records, repeat);
}
