// Opens a file in the real Linux window (File > Open) and gives what the window makes of it: the
// files it saves (File > Save As, by the name's extension) and the view's text with its colours and
// styles. The Windows window's tests compare their files against these. Run it offscreen
// (QT_QPA_PLATFORM=offscreen) or on a display; its settings file is the tool's own (beside it).
//
//   talonex-window-file FILE [--save OUT]... [--runs OUT]
//
// --runs OUT writes the view's runs one per line: "#RRGGBB", the style letters b, i, u, a tab, and
// the run's text with its line breaks written as "\n" (and a backslash as "\\").
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FileRequest.h"
#include "MainForm.h"
#include "PortList.h"
#include "PrmProc.h"
#include "QtRichView.h"

namespace talonex {
namespace {

class TNoPorts : public TPortListProvider {
 public:
  std::vector<std::string> Ports() override { return {}; }
};

std::string RunLine(const TStyledRun& run) {
  char color[8];
  std::snprintf(color, sizeof color, "#%02X%02X%02X", run.Color.R, run.Color.G, run.Color.B);
  std::string line = color;
  if (run.Style.Bold) line += 'b';
  if (run.Style.Italic) line += 'i';
  if (run.Style.Underline) line += 'u';
  line += '\t';
  for (char c : run.Text) {
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\\') {
      line += "\\\\";
    } else {
      line += c;
    }
  }
  return line + "\n";
}

int Run(int argc, char** argv) {
  std::string file, runs;
  std::vector<std::string> saves;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--save" && i + 1 < argc) {
      saves.push_back(argv[++i]);
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = argv[++i];
    } else if (file.empty() && !arg.empty() && arg[0] != '-') {
      file = arg;
    } else {
      file.clear();
      break;
    }
  }
  if (file.empty()) {
    std::fprintf(stderr, "Usage: talonex-window-file FILE [--save OUT]... [--runs OUT]\n");
    return 2;
  }
  static int qtArgc = 1;
  QApplication app(qtArgc, argv);
  TNoPorts ports;
  TParamList noParams;
  TfmMain form(noParams, &ports);
  // The file dialogs answer with the names given. A message box would wait for a user: it fails the run.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      std::fprintf(stderr, "talonex-window-file: %s\n",
                   qPrintable(box->text() + " " + box->informativeText()));
      std::_Exit(1);
    }
  });
  watch.start(100);
  std::string answer = file;
  form.SetFileDialogExecutor([&](QFileDialog&, const TFileDialogRequest&) { return answer; });
  form.Open1->trigger();
  if (form.RichEdit->TextLength() == 0) {
    std::fprintf(stderr, "talonex-window-file: the window shows nothing of %s\n", file.c_str());
    return 1;
  }
  for (const std::string& out : saves) {
    answer = out;
    form.SaveAs1->trigger();
  }
  if (!runs.empty()) {
    std::ofstream stream(runs, std::ios::binary);
    for (const TStyledRun& run : form.RichEdit->StyledRuns()) stream << RunLine(run);
    if (!stream.flush()) {
      std::fprintf(stderr, "talonex-window-file: cannot write %s\n", runs.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace
}  // namespace talonex

int main(int argc, char** argv) {
  return talonex::Run(argc, argv);
}
