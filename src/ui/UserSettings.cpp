/*
 * Reads and writes the window's settings, one key per call. Nothing is cached: a call opens the
 * INI file's QSettings anew through Store and drops it at the end of the statement, so a later
 * call sees what an earlier one wrote. The recent files are filtered when they are read, and
 * AddRecentFile builds on that filtered list, so entries of vanished files leave the file with the
 * next addition.
 */
#include "UserSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "WindowLogic.h"

namespace talonex {

namespace {

constexpr char kRecentKey[] = "RecentFiles";
constexpr char kGeometryKey[] = "Window/Geometry";
constexpr char kZoomKey[] = "View/Zoom";
constexpr char kFolderKey[] = "Files/LastFolder";
constexpr char kExportKey[] = "Files/LastExport";

// An INI file on every system (never the Windows registry), in the user's settings folder.
QSettings Store() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("talonex"),
                   QStringLiteral("window"));
}

// The same file whatever way its name was written.
QString Canonical(const QString& fileName) {
  // Works on the text of the path only: "/a/b/../c.txt" becomes "/a/c.txt". Symbolic links are not
  // followed, so a file reached by a link counts as another one.
  return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

}  // namespace

QStringList TUserSettings::RecentFiles() {
  QStringList kept;
  for (const QString& name : Store().value(QLatin1String(kRecentKey)).toStringList()) {
    // An entry of several files (a journal of several) is kept while they are all there.
    bool there = !name.isEmpty();
    for (const std::string& file : RecentEntryFiles(name.toStdString()))
      there = there && QFileInfo(QString::fromStdString(file)).isFile();
    if (there && !kept.contains(name)) kept << name;
    // Counts the entries kept, not those read, so a vanished file takes no place from an older
    // one.
    if (kept.size() == kMaxRecentFiles) break;
  }
  return kept;
}

void TUserSettings::AddRecentFile(const QString& fileName) {
  QString name = Canonical(fileName);
  QStringList files = RecentFiles();
  files.removeAll(name);
  files.prepend(name);
  while (files.size() > kMaxRecentFiles) files.removeLast();
  Store().setValue(QLatin1String(kRecentKey), files);
}

// Stores the list as given; the limit and the check for vanished files apply when RecentFiles
// reads it.
void TUserSettings::SetRecentFiles(const QStringList& files) {
  Store().setValue(QLatin1String(kRecentKey), files);
}

QString TUserSettings::LastFolder() {
  return Store().value(QLatin1String(kFolderKey)).toString();
}

void TUserSettings::SetLastFolder(const QString& folder) {
  Store().setValue(QLatin1String(kFolderKey), folder);
}

QString TUserSettings::LastExport() {
  return Store().value(QLatin1String(kExportKey)).toString();
}

void TUserSettings::SetLastExport(const QString& fileName) {
  Store().setValue(QLatin1String(kExportKey), fileName);
}

QByteArray TUserSettings::WindowGeometry() {
  return Store().value(QLatin1String(kGeometryKey)).toByteArray();
}

void TUserSettings::SetWindowGeometry(const QByteArray& geometry) {
  Store().setValue(QLatin1String(kGeometryKey), geometry);
}

int TUserSettings::Zoom() {
  return Store().value(QLatin1String(kZoomKey), 0).toInt();
}

void TUserSettings::SetZoom(int steps) {
  Store().setValue(QLatin1String(kZoomKey), steps);
}

}  // namespace talonex
