// Help > User Guide (F1): a short guide carried in the program's resources, in the window's language
// (Bulgarian or English), shown in a window of its own beside the main window.
#pragma once

#include <QDialog>

class QTextBrowser;

namespace talonex {

class TUserGuide : public QDialog {
  Q_OBJECT

 public:
  explicit TUserGuide(QWidget* owner = nullptr);

  QTextBrowser* Browser = nullptr;

  // The resource of the guide in the window's language.
  static QString Source();
};

}  // namespace talonex
