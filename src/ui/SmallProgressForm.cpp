#include "SmallProgressForm.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <exception>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

#include "Interrupt.h"
#include "ReadBytes.h"
#include "DownloadWords.h"
#include "RegionalSettings.h"
#include "RunWithStatusWindow.h"
#include "WindowGeometry.h"

namespace talonex {

namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("TSmallProgressForm", text);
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
  QFont bold = font();
  bold.setBold(true);

  lblInstruction = new QLabel(Tr("Start the journal transmission on the register now."), this);
  lblInstruction->setObjectName(QStringLiteral("lblInstruction"));
  lblInstruction->setWordWrap(true);
  lblInstruction->hide();

  Label1 = new QLabel(Tr("Status:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(bold);

  eStat = new QLineEdit(this);
  eStat->setObjectName(QStringLiteral("eStat"));
  eStat->setReadOnly(true);
  eStat->setFrame(false);
  eStat->setFont(bold);
  eStat->setFocusPolicy(Qt::NoFocus);
  eStat->setAccessibleName(Label1->text());
  Label1->setBuddy(eStat);

  pbBusy = new QProgressBar(this);
  pbBusy->setObjectName(QStringLiteral("pbBusy"));
  pbBusy->setRange(0, 0);  // busy: no known end
  pbBusy->setTextVisible(false);
  pbBusy->setAccessibleName(Tr("Waiting for the register"));
  pbBusy->hide();

  lblWait = new QLabel(this);
  lblWait->setObjectName(QStringLiteral("lblWait"));
  lblWait->setWordWrap(true);
  lblWait->hide();

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::NoFrame);
  btnCancel = new QPushButton(Tr("Cancel"), Panel1);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setAccessibleDescription(Tr("Stops the download; the whole records received are kept"));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout(Panel1);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addStretch(1);
  buttons->addWidget(btnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblInstruction);
  layout->addWidget(Label1);
  layout->addWidget(eStat);
  layout->addWidget(pbBusy);
  layout->addWidget(lblWait);
  layout->addStretch(1);
  layout->addWidget(Panel1);
  // Wide enough for a line of some forty characters; as high as its content; not resizable.
  const int width = fontMetrics().averageCharWidth() * 48;
  lblInstruction->setMinimumWidth(width);
  eStat->setMinimumWidth(width);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  tick_.setInterval(250);
  connect(&tick_, &QTimer::timeout, this, [this] { UpdateWait(); });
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
  ShowDownloadParts();
  elapsed_.start();
  if (waits_) {
    UpdateWait();
    tick_.start();
  }
  Worker->Start();
}

void TSmallProgressForm::ShowDownloadParts() {
  // A download: what to do on the register, and the time waited for it.
  const auto* download = dynamic_cast<const TReadBytes*>(Worker);
  if (!download || waits_) return;
  waits_ = TWaits{download->Timings().FirstByteWait, download->Timings().EndSilence};
  lblInstruction->show();
  pbBusy->show();
  lblWait->show();
  UpdateWait();
}

void TSmallProgressForm::WorkerDone(TSmProgressThread&) {
  PostFormMessage(this, kCloseMessage);
}

void TSmallProgressForm::WorkerStatus(TSmProgressThread&, const std::string& text) {
  lastStatus_ = QString::fromStdString(text);
  // A download says what it stands at; other work shows its status text.
  if (waits_)
    UpdateWait();
  else
    eStat->setText(DisplayText(lastStatus_));
}

QString TSmallProgressForm::DisplayText(const QString& status) {
  return QCoreApplication::translate("TSmallProgressForm", status.toUtf8().constData());
}

void TSmallProgressForm::UpdateWait() {
  const auto* download = dynamic_cast<const TReadBytes*>(Worker);
  if (!waits_ || !download) return;
  TDownloadWords words = DownloadWords(
      download->Progress(), [](const char* english) { return Tr(english).toStdString(); },
      TRegionalSettings::User().DecimalSeparator);
  lblInstruction->setText(QString::fromStdString(words.Instruction));
  eStat->setText(QString::fromStdString(words.Status));
  lblWait->setText(QString::fromStdString(words.Wait));
  pbBusy->setVisible(words.Busy);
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
  tick_.stop();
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
  if (!shown_) {
    shown_ = true;
    // The window at its full size first, wide enough for its whole title, then placed.
    ShowDownloadParts();
    const int title = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(windowTitle());
    // Room beside the title for the window's icon and buttons, as window managers draw them.
    const int room = title + 4 * style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QMargins m = layout()->contentsMargins();
    eStat->setMinimumWidth(std::max(eStat->minimumWidth(), room - m.left() - m.right()));
    adjustSize();
    // Over the main window (its centre on the main window's), all of it on that screen.
    if (over_) {
      QRect frame = frameGeometry();
      QRect placed(CentredOn(over_->frameGeometry().center(), frame.size()), frame.size());
      if (QScreen* screen = over_->screen()) placed = KeptInside(placed, screen->availableGeometry());
      move(placed.topLeft() + (pos() - frame.topLeft()));
    }
    FormShow();
  }
}

void TSmallProgressForm::CenterOver(const QWidget* window) {
  over_ = window;
  if (!window) return;
  // Window managers keep a dialog with a parent window above it.
  winId();
  if (QWindow* handle = windowHandle(); handle && window->windowHandle())
    handle->setTransientParent(window->windowHandle());
}

void RunInStatusWindow(TSmProgressThread& worker, const std::string& caption) {
  QWidget* mainWindow = QApplication::activeWindow();
  TSmallProgressForm form;
  // The caller's caption ("Read receipt archive") in the window's language.
  form.setWindowTitle(QCoreApplication::translate("TSmallProgressForm", caption.c_str()));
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
