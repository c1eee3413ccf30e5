// The About window: the application title in ProdName beside the program's icon, below them where the
// settings file and the log are, and OK in a strip along the bottom. Fixed size, centred on the
// screen; Esc closes it like OK.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace talonex {

class TAboutBox : public QDialog {
 public:
  explicit TAboutBox(QWidget* owner = nullptr);

  QLabel* ProgramIcon = nullptr;
  QLabel* ProdName = nullptr;
  QLabel* FileLocations = nullptr;
  QFrame* Panel1 = nullptr;
  QPushButton* OKButton = nullptr;

  // Arial 13 pixels where installed, else a sans serif of the same metrics (Liberation Sans).
  static QFont DialogFont(int pixels, bool bold);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool centred_ = false;
};

}  // namespace talonex
