// The window's own settings, kept by Qt in the user's settings folder (QSettings, user scope, an INI
// file "talonex/window"): the recently used files, the window's geometry and the view's zoom. The
// communication settings stay in talonex.INI beside the program; nothing of the window goes there.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace talonex {

class TUserSettings {
 public:
  // At most this many recent files are kept.
  static constexpr int kMaxRecentFiles = 8;

  // The recent files, the latest first, without those that no longer exist.
  static QStringList RecentFiles();
  // Puts the file first (an earlier entry of the same file goes), dropping the oldest beyond the limit.
  static void AddRecentFile(const QString& fileName);
  // The list as the window logic keeps it.
  static void SetRecentFiles(const QStringList& files);
  // The folder of the file last opened or saved, where Open starts.
  static QString LastFolder();
  static void SetLastFolder(const QString& folder);
  // The name the export dialog offers.
  static QString LastExport();
  static void SetLastExport(const QString& fileName);

  static QByteArray WindowGeometry();
  static void SetWindowGeometry(const QByteArray& geometry);

  // The view's zoom in steps from its normal size (0).
  static int Zoom();
  static void SetZoom(int steps);
};

}  // namespace talonex
