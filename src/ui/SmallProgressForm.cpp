#include "SmallProgressForm.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <exception>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

#include "Interrupt.h"
#include "RunWithStatusWindow.h"
#include "WindowGeometry.h"

namespace talonex {

namespace {

// The window's size on the screen, frame and title bar included.
constexpr QSize kOuterSize(368, 126);
constexpr int kPanelHeight = 37;

QFont FormFont(int pixels, bool bold) {
  return PixelFont(QFont(QStringLiteral("MS Sans Serif")), pixels, bold);
}

// Qt hands a posted event over to the window's thread under locks of its own. Where Qt is built
// without ThreadSanitizer those locks are invisible to it, and the window reading an event that the
// worker thread allocated looks like a race; so the hand-off is announced to it here: released when
// the event is made, acquired before the window reads it and before it is deleted.
void AnnounceHandOff([[maybe_unused]] void* event) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(event);
#endif
}

void AnnounceTakeOver([[maybe_unused]] void* event) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(event);
#endif
}

// The window's own messages, posted from either thread.
class TFormMessage final : public QEvent {
 public:
  explicit TFormMessage(int type) : QEvent(static_cast<QEvent::Type>(type)) { AnnounceHandOff(this); }
  ~TFormMessage() override { AnnounceTakeOver(this); }
};

void PostFormMessage(QObject* target, int type) {
  QCoreApplication::postEvent(target, new TFormMessage(type));
}

}  // namespace

TSmallProgressForm::TSmallProgressForm(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("SmallProgressForm"));
  setModal(true);
  setFont(FormFont(11, false));

  Label1 = new QLabel(QCoreApplication::translate("TSmallProgressForm", "Status:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(FormFont(13, true));
  Label1->move(9, 8);
  Label1->adjustSize();

  eStat = new QLineEdit(this);
  eStat->setObjectName(QStringLiteral("eStat"));
  eStat->setReadOnly(true);
  eStat->setFrame(false);
  eStat->setFont(FormFont(13, true));
  eStat->setGeometry(9, 28, 343, 22);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::NoFrame);

  btnCancel = new QPushButton(QCoreApplication::translate("TSmallProgressForm", "Cancel"), Panel1);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setGeometry(278, 7, 75, 25);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  setFixedSize(InnerSize(kOuterSize, kAssumedFrame));
  FormCreate();
}

TSmallProgressForm::~TSmallProgressForm() {
  if (Worker && Worker->Started()) {
    if (!Worker->Done()) Worker->Stop();
    Worker->WaitFor();
  }
}

void TSmallProgressForm::FormCreate() {
  Worker = nullptr;
}

void TSmallProgressForm::FormShow() {
  if (!Worker) {
    PostFormMessage(this, kCloseMessage);
    return;
  }
  Worker->SetOnDone([this](TSmProgressThread& sender) { WorkerDone(sender); });
  Worker->SetOnStatus(
      [this](TSmProgressThread& sender, const std::string& text) { WorkerStatus(sender, text); });
  Worker->SetStepNotifier([this] { PostFormMessage(this, kStatusStepMessage); });
  Worker->Start();
}

void TSmallProgressForm::WorkerDone(TSmProgressThread&) {
  PostFormMessage(this, kCloseMessage);
}

void TSmallProgressForm::WorkerStatus(TSmProgressThread&, const std::string& text) {
  eStat->setText(QString::fromStdString(text));
}

void TSmallProgressForm::FormCloseQuery(bool&) {
  if (Worker && Worker->Started() && !Worker->Done()) {
    Worker->Stop();
    // Runs the worker's pending status step, if any, or the worker could never reach its stop test.
    Worker->WaitFor();
    Worker->ClearCapturedError();
  }
}

void TSmallProgressForm::done(int result) {
  bool canClose = true;
  FormCloseQuery(canClose);
  QDialog::done(result);
}

bool TSmallProgressForm::event(QEvent* e) {
  AnnounceTakeOver(e);
  if (e->type() == static_cast<QEvent::Type>(kCloseMessage)) {
    close();
    return true;
  }
  if (e->type() == static_cast<QEvent::Type>(kStatusStepMessage)) {
    if (Worker) Worker->RunPendingStep();
    return true;
  }
  return QDialog::event(e);
}

void TSmallProgressForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FitOuterSize();
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TSmallProgressForm::moveEvent(QMoveEvent* e) {
  QDialog::moveEvent(e);
  if (shown_) FitOuterSize();
}

void TSmallProgressForm::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  Panel1->setGeometry(0, height() - kPanelHeight, width(), kPanelHeight);
}

// Sizes the inner area so that the window with its frame measures 368 x 126. The window system tells
// the frame once the window is on the screen (a window manager may tell it only after a move).
void TSmallProgressForm::FitOuterSize() {
  QWindow* window = windowHandle();
  if (!window) return;
  QSize inner = InnerSize(kOuterSize, window->frameMargins());
  if (size() != inner) setFixedSize(inner);
}

void TSmallProgressForm::CenterOver(const QWidget* window) {
  if (!window) return;
  move(CentredOn(window->frameGeometry().center(), kOuterSize));
}

void RunInStatusWindow(TSmProgressThread& worker, const std::string& caption) {
  QWidget* mainWindow = QApplication::activeWindow();
  TSmallProgressForm form;
  form.setWindowTitle(QString::fromStdString(caption));
  form.Worker = &worker;
  form.CenterOver(mainWindow);
  // Ctrl-C or SIGTERM, where a batch job turned them into requests (TInterruptGuard), act as Cancel.
  QTimer interrupt;
  QObject::connect(&interrupt, &QTimer::timeout, &form, [&form] {
    if (InterruptSignal() != 0 && form.isVisible()) form.reject();
  });
  interrupt.start(50);
  form.exec();
  worker.WaitFor();
}

void InstallQtStatusWindowRunner() {
  SetStatusWindowRunner(&RunInStatusWindow);
}

}  // namespace talonex
