/*
 * Serves as the progress callback of a running load: each call reports how far it is, and now and
 * then lets waiting events run so that the window repaints and Cancel can be pressed. The
 * constructor raises the caller's busy flag and starts the clock, the first call past the delay
 * puts up the button and an event filter on the whole application, and the destructor undoes
 * these. A click or Esc merely sets a flag; the load learns of it from the return value.
 */
#include "PanelProgress.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>

namespace talonex {

namespace {

int showAfter = 500;
// How often the window repaints and takes Cancel during a load.
constexpr qint64 kEventsEvery = 100;

}  // namespace

void TPanelProgress::SetShowAfter(int milliseconds) {
  showAfter = milliseconds;
}

TPanelProgress::TPanelProgress(QProgressBar* bar, bool& busy) : bar_(bar), busy_(busy) {
  busy_ = true;
  timer_.start();
}

TPanelProgress::~TPanelProgress() {
  busy_ = false;
  qApp->removeEventFilter(this);
  if (bar_) bar_->hide();
  delete cancel_;
}

bool TPanelProgress::operator()(size_t done, size_t total) {
  if (cancelled_) return false;
  const qint64 now = timer_.elapsed();
  // lastEvents_ is -1 until the first showing, which therefore waits for showAfter alone. With 500
  // and 100 ms, a call at 520 ms shows the bar, one at 580 returns at once and one at 620 runs the
  // events again.
  if (now < showAfter || (lastEvents_ >= 0 && now - lastEvents_ < kEventsEvery)) return true;
  lastEvents_ = now;
  if (!cancel_) {
    QWidget* panel = bar_->parentWidget();
    cancel_ = new QPushButton(QCoreApplication::translate("TPanelProgress", "Cancel"), panel);
    cancel_->setObjectName(QStringLiteral("btnCancelLoad"));
    cancel_->setToolTip(QCoreApplication::translate("TPanelProgress", "Stop opening the file (Esc)"));
    QObject::connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    if (auto* box = qobject_cast<QBoxLayout*>(panel->layout())) {
      box->insertWidget(box->indexOf(bar_) + 1, cancel_);
    } else {
      QRect at = bar_->geometry();
      cancel_->setGeometry(at.right() + 6, at.top() - 3, 75, at.height() + 6);
    }
    bar_->setRange(0, 1000);
    bar_->show();
    cancel_->show();
    qApp->installEventFilter(this);
  }
  // The bar counts in thousandths: 3 of 8 gives 375. The product is made in 64 bits, as done *
  // 1000 could overflow a 32-bit size_t.
  if (total > 0) bar_->setValue(static_cast<int>(static_cast<unsigned long long>(done) * 1000 / total));
  QApplication::processEvents();
  return !cancelled_;
}

bool TPanelProgress::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) cancelled_ = true;
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      // Cancel takes the click; the rest of the window waits.
      return watched != cancel_;
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::DragEnter:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

}  // namespace talonex
