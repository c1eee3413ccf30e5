// Takes screenshots of the real windows: the main window with a file opened through its File menu,
// the About window, and, given a port, the status window while a download runs (start ecr-sim on a
// pseudo-terminal first and give its /dev/pts/N). Run it on a display, e.g. under xvfb-run.
//
//   talonex-screenshot OUTDIR [FILE] [--port PATH [--waiting]] [--dark] [--group FOLDER]
//
// --group: also the journal of every .bin file in FOLDER opened together (as several files dropped
// on the window), as OUTDIR/main-window-group.png, and its overview as OUTDIR/overview-group.png.
// --dark: the windows under a dark palette, as a dark desktop theme gives it.
// --waiting: the status window while it waits for the register (a port where nothing arrives), then
// Cancel; written as OUTDIR/status-window-waiting.png.
//
// Writes OUTDIR/main-window.png, OUTDIR/about.png, OUTDIR/question.png ("Save the journal?"),
// OUTDIR/user-guide.png, OUTDIR/open-dialog.png (the
// whole screen with the Open dialog up) and, with --port, OUTDIR/status-window.png and
// OUTDIR/main-window-downloaded.png. The run's settings file is the tool's own (beside it).
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "About.h"
#include "Application.h"
#include "FileDialogs.h"
#include "FilePattern.h"
#include "MainForm.h"
#include "Platform.h"
#include "PortList.h"
#include "QtProgram.h"
#include "SmallProgressForm.h"
#include "UserGuide.h"
#include "uFileVersion.h"

// The program's version, so that the windows carry the title they have in the program.
TALONEX_EMBED_FILE_VERSION(TALONEX_VERSION_MAJOR, TALONEX_VERSION_MINOR, TALONEX_VERSION_RELEASE,
                           TALONEX_VERSION_BUILD)

namespace talonex {
namespace {

class TGivenPorts : public TPortListProvider {
 public:
  std::vector<std::string> List;
  std::vector<std::string> Ports() override { return List; }
};

bool Save(QWidget& widget, const QString& fileName) {
  bool ok = widget.grab().save(fileName);
  std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(fileName));
  return ok;
}

void Settle(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// Calls `step` with the modal window of type W once it is up and `ready` (if given) says so.
template <class W>
void WhenModal(std::function<void(W&)> step, std::function<bool(W&)> ready = nullptr) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, step, ready] {
    auto* window = dynamic_cast<W*>(QApplication::activeModalWidget());
    if (!window || (ready && !ready(*window))) return;
    timer->stop();
    timer->deleteLater();
    step(*window);
  });
  timer->start(50);
}

int Run(int argc, char** argv) {
  std::string outDir, file, port, group;
  bool dark = false, waiting = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      port = argv[++i];
    } else if (arg == "--group" && i + 1 < argc) {
      group = argv[++i];
    } else if (arg == "--dark") {
      dark = true;
    } else if (arg == "--waiting") {
      waiting = true;
    } else if (!arg.empty() && arg[0] == '-') {
      outDir.clear();  // --help, or an option we do not know: show the usage
      break;
    } else if (outDir.empty()) {
      outDir = arg;
    } else {
      file = arg;
    }
  }
  if (outDir.empty()) {
    std::fprintf(stderr,
                 "Usage: talonex-screenshot OUTDIR [FILE] [--port PATH [--waiting]] [--dark] [--group FOLDER]\n");
    return 2;
  }
  QDir().mkpath(QString::fromStdString(outDir));
  static int qtArgc = 1;
  TApplication app(qtArgc, argv);
  TApplication::setWindowIcon(ApplicationIcon());
  // In the language of the locale (LANG=bg_BG.UTF-8: Bulgarian), as the program shows it.
  InstallTranslations(QLocale());
  if (dark) {
    TApplication::setStyle(QStringLiteral("Fusion"));
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    palette.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::ToolTipBase, QColor(0x24, 0x24, 0x24));
    palette.setColor(QPalette::ToolTipText, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    TApplication::setPalette(palette);
  }
  InstallQtStatusWindowRunner();

  TGivenPorts ports;
  ports.List = {"/dev/ttyS0", "/dev/ttyUSB0"};
  if (!port.empty()) ports.List.push_back(port);
  TParamList noParams;
  TfmMain form(noParams, &ports);
  form.show();
  Settle(300);

  QString dir = QString::fromStdString(outDir);
  if (!file.empty()) {
    form.SetFileDialogExecutor([file](QFileDialog&, const TFileDialogRequest&) { return file; });
    form.Open1->trigger();
    Settle(300);
  }
  bool ok = Save(form, dir + "/main-window.png");

  WhenModal<TAboutBox>([&](TAboutBox& about) {
    Settle(200);
    ok = Save(about, dir + "/about.png") && ok;
    about.accept();
  });
  form.About1->trigger();

  // The question before an unsaved journal is lost, as the window asks it.
  WhenModal<QMessageBox>([&](QMessageBox& box) {
    Settle(200);
    ok = Save(box, dir + "/question.png") && ok;
    box.reject();
  });
  form.Ask(SaveJournalQuestion());

  form.UserGuide1->trigger();
  Settle(300);
  if (auto* guide = form.findChild<TUserGuide*>()) {
    ok = Save(*guide, dir + "/user-guide.png") && ok;
    guide->close();
  }

  // The Open dialog where it lies on the screen (the whole screen, the dialog over the window).
  WhenModal<QFileDialog>([&](QFileDialog& dialog) {
    Settle(300);
    QScreen* screen = dialog.screen();
    bool saved = screen && screen->grabWindow(0).save(dir + "/open-dialog.png");
    std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write",
                 qPrintable(dir + "/open-dialog.png"));
    ok = saved && ok;
    dialog.reject();
  });
  form.SetFileDialogExecutor(&RunFileDialog);
  form.Open1->trigger();

  if (!group.empty()) {
    form.OpenAfterAsking(ExpandFileNames(group, ".bin"));
    Settle(300);
    ok = Save(form, dir + "/main-window-group.png") && ok;
    form.JournalOverview1->trigger();
    Settle(300);
    if (auto* overview = form.findChild<QDialog*>(QStringLiteral("OverviewDialog"))) {
      ok = Save(*overview, dir + "/overview-group.png") && ok;
      overview->close();
    }
  }

  if (!port.empty()) {
    form.cbPort->setCurrentText(QString::fromStdString(port));
    form.Logic().Communication().SetPortName(port);
    if (waiting) {
      WhenModal<TSmallProgressForm>(
          [&](TSmallProgressForm& status) {
            Settle(2200);
            ok = Save(status, dir + "/status-window-waiting.png") && ok;
            status.btnCancel->click();
          },
          [](TSmallProgressForm& status) {
            return status.LastStatus() == QStringLiteral("Wait for electronic journal transmission");
          });
    } else {
      WhenModal<TSmallProgressForm>(
          [&](TSmallProgressForm& status) { ok = Save(status, dir + "/status-window.png") && ok; },
          [](TSmallProgressForm& status) {
            return status.LastStatus().startsWith(QStringLiteral("Read bytes"));
          });
    }
    form.btnReadElectronicJournal->click();
    Settle(300);
    ok = Save(form, dir + "/main-window-downloaded.png") && ok;
  }
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace talonex

int main(int argc, char** argv) {
  return talonex::Run(argc, argv);
}
