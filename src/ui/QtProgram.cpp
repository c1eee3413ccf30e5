#include "QtProgram.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "Application.h"
#include "MainForm.h"
#include "SmallProgressForm.h"

namespace talonex {

void LetBatchRunWithoutReachableDisplay() {
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
  QByteArray platforms;
  if (qEnvironmentVariableIsSet("DISPLAY")) platforms += "xcb;";
  if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) platforms += "wayland;";
  // Windows has one platform plugin of its own, which never needs a display server.
  if (platforms.isEmpty()) return;
  platforms += "offscreen";
  qputenv("QT_QPA_PLATFORM", platforms);
}

int RunWithWindow(const char* programPath) {
  // Qt sees no arguments: the command line is the batch job's alone.
  static int qtArgc = 1;
  static char* qtArgv[] = {const_cast<char*>(programPath), nullptr};
  TApplication app(qtArgc, qtArgv);
  TApplication::setWindowIcon(ApplicationIcon());
  // Desktops match the window to the launcher entry (data/talonex.desktop) by this name.
  TApplication::setDesktopFileName(QStringLiteral("talonex"));
  InstallQtStatusWindowRunner();
  // The window in the user's language where there is a translation (Bulgarian), Qt's own dialogs
  // too where the system has their translation. The journal's messages stay as they are.
  QTranslator qtTranslator, ownTranslator;
  if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    TApplication::installTranslator(&qtTranslator);
  if (ownTranslator.load(QLocale(), QStringLiteral("talonex"), QStringLiteral("_"), QStringLiteral(":/i18n")))
    TApplication::installTranslator(&ownTranslator);
  int code;
  {
    TfmMain form;
    if (!form.Terminated()) {
      form.show();
      TApplication::exec();
    }
    code = form.Logic().ExitCode();
  }
  return code;
}

}  // namespace talonex
