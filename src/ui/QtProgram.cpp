#include "QtProgram.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "Application.h"
#include "FileErrors.h"
#include "MainForm.h"
#include "RunWithStatusWindow.h"
#include "SmallProgressForm.h"

namespace talonex {

bool ReachWindowDisplay(std::string& tried) {
  tried.clear();
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return true;
  TDisplayServers servers = FindDisplayServers();
  if (servers.Native) return true;
  QByteArray platforms;
  if (servers.WaylandReachable) platforms += "wayland;";
  if (servers.X11Reachable) platforms += "xcb;";
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (!qEnvironmentVariableIsEmpty(name)) {
      if (!tried.empty()) tried += ", ";
      tried += name + ("=" + EscapeControlCharacters(qgetenv(name).toStdString()));
    }
  }
  if (platforms.isEmpty()) return false;
  // Both answer: Qt chooses between them as it always does.
  if (!(servers.WaylandReachable && servers.X11Reachable)) {
    platforms.chop(1);
    qputenv("QT_QPA_PLATFORM", platforms);
  }
  return true;
}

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

void InstallTranslations(const QLocale& locale) {
  // Kept for as long as the application runs.
  static QTranslator qtTranslator, ownTranslator;
  if (qtTranslator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qtTranslator);
  if (ownTranslator.load(locale, QStringLiteral("talonex"), QStringLiteral("_"), QStringLiteral(":/i18n")))
    QCoreApplication::installTranslator(&ownTranslator);
}

std::string TranslateUsage(const char* sourceText) {
  static QTranslator translator;
  static const bool loaded =
      translator.load(QLocale(), QStringLiteral("talonex"), QStringLiteral("_"), QStringLiteral(":/i18n"));
  QString text = loaded ? translator.translate("Usage", sourceText) : QString();
  return text.isEmpty() ? std::string(sourceText) : text.toStdString();
}

int RunWithWindow(const char* programPath, const std::vector<std::string>& filesToOpen) {
  // Qt sees no arguments: the command line is the batch job's alone.
  static int qtArgc = 1;
  static char* qtArgv[] = {const_cast<char*>(programPath), nullptr};
  TApplication app(qtArgc, qtArgv);
  TApplication::setWindowIcon(ApplicationIcon());
  // Desktops match the window to the launcher entry (data/talonex.desktop) by this name.
  TApplication::setDesktopFileName(QStringLiteral("talonex"));
  InstallQtStatusWindowRunner();
  InstallTranslations(QLocale());
  int code;
  {
    TfmMain form;
    if (!form.Terminated()) {
      form.show();
      if (!filesToOpen.empty())
        QMetaObject::invokeMethod(&form, [&form, filesToOpen] { form.OpenAfterAsking(filesToOpen); },
                                  Qt::QueuedConnection);
      TApplication::exec();
    }
    // The end (a batch job's settings saved) comes before the exit status is read.
    form.Logic().FormDestroy();
    code = form.Logic().ExitCode();
  }
  return code;
}

}  // namespace talonex
