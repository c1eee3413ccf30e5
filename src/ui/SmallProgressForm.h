// The status window: a small modal dialog that starts a worker when it is shown, shows its status
// texts, closes itself when the worker is done, and on Cancel (button, Esc, close box) stops the
// worker and waits for it. For a download it also says what to do on the register, shows a busy bar
// and the time waited until the first byte, then the bytes received, and how long it waits; every
// text in the window's language. Laid out in the platform's font, sized to its content, placed over
// the main window; no maximize or minimize button.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <optional>
#include <string>

#include "SmProgressThread.h"

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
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
  // "Start the journal transmission on the register now." (a download only).
  QLabel* lblInstruction = nullptr;
  // Busy until the first byte arrives.
  QProgressBar* pbBusy = nullptr;
  // The time waited, and how long the download waits.
  QLabel* lblWait = nullptr;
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

  // Places the window's centre over `window` once it is shown (nothing when null).
  void CenterOver(const QWidget* window);

  // The worker's latest status text as it handed it over ("Read bytes 486"). A download's window
  // shows instead what DownloadWords says of where the download stands ("Received 486 bytes").
  const QString& LastStatus() const { return lastStatus_; }
  // The text eStat shows for the status text of work that is no download: its translation.
  static QString DisplayText(const QString& status);
  // How long the worker waits for the first byte and for the end, where it is a download.
  struct TWaits {
    std::chrono::milliseconds FirstByte;
    std::chrono::milliseconds EndSilence;
  };

  void done(int result) override;

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  // The instruction, the busy bar and the waits, where the worker is a download.
  void ShowDownloadParts();
  void UpdateWait();
  bool shown_ = false;
  QString lastStatus_;
  std::optional<TWaits> waits_;
  QElapsedTimer elapsed_;
  QTimer tick_;
  QPointer<const QWidget> over_;
};

// The Qt runner of RunWithStatusWindow: the status window, shown modally.
void RunInStatusWindow(TSmProgressThread& worker, const std::string& caption);
// Makes RunWithStatusWindow show the status window. Call once at start, after the QApplication
// exists, when a display is available.
void InstallQtStatusWindowRunner();

}  // namespace talonex
