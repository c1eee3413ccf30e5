// The status window: a small modal dialog that starts a worker when it is shown, shows its status
// texts, closes itself when the worker is done, and on Cancel (button, Esc, close box) stops the
// worker and waits for it.
#pragma once

#include <QDialog>
#include <QEvent>
#include <string>

#include "SmProgressThread.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace talonex {

class TSmallProgressForm : public QDialog {
  Q_OBJECT

 public:
  // The window's private request to close itself, posted when the worker is done.
  static constexpr int kCloseMessage = 0x0401;
  // Wakes the window to run the status step that the worker is waiting on.
  static constexpr int kStatusStepMessage = 0x0402;
  static_assert(kCloseMessage >= QEvent::User && kStatusStepMessage <= QEvent::MaxUser);

  explicit TSmallProgressForm(QWidget* parent = nullptr);
  // Waits for a worker that is still running, so that it never reports to a window that is gone.
  ~TSmallProgressForm() override;

  QFrame* Panel1 = nullptr;
  QPushButton* btnCancel = nullptr;
  QLineEdit* eStat = nullptr;
  QLabel* Label1 = nullptr;
  // The worker this window runs; not owned.
  TSmProgressThread* Worker = nullptr;

  void FormCreate();
  // Wires the worker to this window and starts it; without a worker the window closes at once.
  void FormShow();
  // The worker's OnDone, on the worker thread: posts the close message.
  void WorkerDone(TSmProgressThread& sender);
  // The worker's OnStatus, on this window's thread.
  void WorkerStatus(TSmProgressThread& sender, const std::string& text);
  // Every way of closing passes here: an unfinished worker is stopped and waited for, and the
  // failure of the cancelled work is forgotten. The close is never refused.
  void FormCloseQuery(bool& canClose);

  // Places the window's centre over `window` (nothing when null).
  void CenterOver(const QWidget* window);

  void done(int result) override;

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void FitOuterSize();
  bool shown_ = false;
};

// The Qt runner of RunWithStatusWindow: the status window, shown modally.
void RunInStatusWindow(TSmProgressThread& worker, const std::string& caption);
// Makes RunWithStatusWindow show the status window. Call once at start, after the QApplication
// exists, when a display is available.
void InstallQtStatusWindowRunner();

}  // namespace talonex
