// The progress of a long load in the window's panel: the window's render progress bar and a Cancel
// button beside it, shown once the load has taken half a second. While it runs the window repaints,
// and of the user's input only Cancel (a click, or Esc) gets through: the rest of the window waits
// until the load is over.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <cstddef>

class QProgressBar;
class QPushButton;

namespace talonex {

class TPanelProgress : public QObject {
 public:
  // `bar` is the window's progress bar; `busy` is set for as long as this lives (the window refuses
  // to close meanwhile).
  TPanelProgress(QProgressBar* bar, bool& busy);
  ~TPanelProgress() override;
  TPanelProgress(const TPanelProgress&) = delete;
  TPanelProgress& operator=(const TPanelProgress&) = delete;

  // The progress function of a load (ReadRtf, LoadRtfIntoView, LoadTextIntoView): false once the
  // user cancelled.
  bool operator()(size_t done, size_t total);
  bool Cancelled() const { return cancelled_; }

  // After how long the bar and Cancel show (500 ms; tests set 0).
  static void SetShowAfter(int milliseconds);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QProgressBar* bar_;
  QPushButton* cancel_ = nullptr;
  bool& busy_;
  QElapsedTimer timer_;
  qint64 lastEvents_ = -1;
  bool cancelled_ = false;
};

}  // namespace talonex
