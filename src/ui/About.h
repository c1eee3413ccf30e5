// The About window: the program's icon beside the application title (bold, with the version), a short
// description, the copyright line, where the settings file and the log are, and About Qt and OK along the
// bottom. Laid out in the platform's font, sized to its content, centred on the screen; not
// resizable, no maximize button; Esc closes it like OK.
#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QPushButton;

namespace talonex {

class TAboutBox : public QDialog {
 public:
  explicit TAboutBox(QWidget* owner = nullptr);

  QLabel* ProgramIcon = nullptr;
  QLabel* ProdName = nullptr;
  QLabel* Description = nullptr;
  QLabel* Copyright = nullptr;
  QLabel* FileLocations = nullptr;
  QDialogButtonBox* Panel1 = nullptr;
  QPushButton* AboutQtButton = nullptr;
  QPushButton* OKButton = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool centred_ = false;
};

}  // namespace talonex
