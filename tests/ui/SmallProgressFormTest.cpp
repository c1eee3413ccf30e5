// The status window, driven offscreen: its look, the ways it closes, and a download behind it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "DownloadHarness.h"
#include "QtStatusEnvironment.h"
#include "SmallProgressForm.h"

namespace talonex::testing {
namespace {

const auto* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new TQtStatusEnvironment("talonex_device_qt_test"));

// Runs `step` once the modal window is up (on the user-interface thread). A window still open
// after 20 s is closed, so that a fault fails the test instead of hanging it.
void WhenShown(std::function<void(TSmallProgressForm&)> step) {
  QTimer::singleShot(0, [step] {
    auto* form = qobject_cast<TSmallProgressForm*>(QApplication::activeModalWidget());
    if (!form) {
      ADD_FAILURE() << "no status window";
      return;
    }
    step(*form);
  });
}

struct TWatchdog {
  QTimer timer;
  TWatchdog() {
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [] {
      ADD_FAILURE() << "the status window did not close";
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    timer.start(20000);
  }
};

// Shows texts, then works until stopped (or released) and fails when stopped, as a download does.
class TTestWorker : public TSmProgressThread {
 public:
  explicit TTestWorker(std::vector<std::string> texts = {}) : texts_(std::move(texts)) {}
  ~TTestWorker() override { EndWorker(); }
  std::atomic<bool> release{false};
  std::atomic<bool> textsShown{false};
  std::string failure;  // raised at the end when set

 protected:
  void DoWork() override {
    for (const std::string& text : texts_) SetStatus(text);
    textsShown = true;
    while (!release && !Terminated()) std::this_thread::sleep_for(2ms);
    if (Terminated()) throw ECommError("Operation was interupted by user !");
    if (!failure.empty()) throw ECommError(failure);
  }

 private:
  std::vector<std::string> texts_;
};

// The status window as a user meets it: titled by the caller, modal, only a close box; the status
// above Cancel, each control inside the window and none over another; only the latest text shown.
TEST(StatusWindow, ShowsTheLatestStatusAboveCancelAndFitsIt) {
  TWatchdog watchdog;
  TTestWorker worker({"Wait for electronic journal transmission", "Read bytes 1004"});
  WhenShown([&](TSmallProgressForm& form) {
    EXPECT_EQ(form.windowTitle(), "Read receipt archive");
    EXPECT_TRUE(form.isModal());
    Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(form.Label1->text(), "Status:");
    EXPECT_TRUE(form.eStat->isReadOnly());
    EXPECT_EQ(form.btnCancel->text(), "Cancel");
    EXPECT_EQ(form.btnCancel->parentWidget(), form.Panel1);
    // Not a download: nothing to do on a register, no waits to tell.
    EXPECT_FALSE(form.lblInstruction->isVisible());
    EXPECT_FALSE(form.pbBusy->isVisible());

    // Status, its text, then Cancel, from top to bottom, all inside and apart.
    QRect label = form.Label1->geometry(), status = form.eStat->geometry(), strip = form.Panel1->geometry();
    EXPECT_LE(label.bottom(), status.top());
    EXPECT_LE(status.bottom(), strip.top());
    for (const QRect& r : {label, status, strip}) EXPECT_TRUE(form.rect().contains(r));
    EXPECT_TRUE(strip.contains(form.btnCancel->geometry().translated(strip.topLeft())));
    EXPECT_GE(form.btnCancel->width(), form.btnCancel->minimumSizeHint().width());

    // Only the latest text is shown. Work that is no download shows its own text as it is: no window
    // reads a meaning into a worker's texts (a download's window says what its progress is).
    EXPECT_TRUE(ProcessEventsUntil([&] { return worker.textsShown.load(); }));
    EXPECT_EQ(form.LastStatus(), "Read bytes 1004");
    EXPECT_EQ(form.eStat->text(), "Read bytes 1004");
    EXPECT_GE(form.eStat->width(), form.eStat->fontMetrics().horizontalAdvance(form.eStat->text()));
    worker.release = true;
  });
  EXPECT_NO_THROW(RunWithStatusWindow(worker, "Read receipt archive"));
  EXPECT_FALSE(worker.Terminated());
}

TEST(StatusWindow, AWorkerThatEndsBeforeTheLoopStillClosesIt) {
  TWatchdog watchdog;
  TTestWorker worker;
  worker.release = true;
  EXPECT_NO_THROW(RunWithStatusWindow(worker, "Read receipt archive"));
  EXPECT_TRUE(worker.Done());
}

TEST(StatusWindow, WithoutAWorkerItClosesAtOnce) {
  TWatchdog watchdog;
  TSmallProgressForm form;
  EXPECT_EQ(form.Worker, nullptr);
  EXPECT_EQ(form.exec(), QDialog::Rejected);
}

TEST(StatusWindow, AFailureOfTheWorkIsRaisedToTheCaller) {
  TWatchdog watchdog;
  TTestWorker worker;
  worker.failure = "Invalid check sum !";
  worker.release = true;
  try {
    RunWithStatusWindow(worker, "Read receipt archive");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), CommError("Invalid check sum !"));
  }
}

struct TCancelCase {
  const char* name;
  void (*cancel)(TSmallProgressForm& form);
};

// Tests are named by their case, not by its bytes.
void PrintTo(const TCancelCase& c, std::ostream* os) {
  *os << c.name;
}

class StatusWindowCancel : public ::testing::TestWithParam<TCancelCase> {};

TEST_P(StatusWindowCancel, StopsTheWorkerAndReturnsWithoutError) {
  TWatchdog watchdog;
  TTestWorker worker({"Wait for electronic journal transmission"});
  WhenShown([&](TSmallProgressForm& form) {
    ProcessEventsUntil([&] { return worker.textsShown.load(); });
    GetParam().cancel(form);
  });
  EXPECT_NO_THROW(RunWithStatusWindow(worker, "Read receipt archive"));
  EXPECT_TRUE(worker.Done());
  EXPECT_TRUE(worker.Terminated());
  EXPECT_EQ(worker.CapturedError(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, StatusWindowCancel,
                         ::testing::Values(TCancelCase{"CancelButton",
                                                       [](TSmallProgressForm& f) { f.btnCancel->click(); }},
                                           TCancelCase{"EscKey",
                                                       [](TSmallProgressForm& f) {
                                                         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape,
                                                                       Qt::NoModifier);
                                                         QApplication::sendEvent(&f, &esc);
                                                       }},
                                           TCancelCase{"CloseBox", [](TSmallProgressForm& f) { f.close(); }}),
                         [](const auto& p) { return std::string(p.param.name); });

// The worker sits in SetStatus, waiting for this thread, when Cancel is pressed: the close must
// serve that status step, or neither thread ever goes on.
TEST(StatusWindow, CancelWhileTheWorkerWaitsInSetStatus) {
  TWatchdog watchdog;
  struct TGates {
    std::atomic<bool> go{false};
    std::atomic<bool> secondComing{false};
  } gates;
  class TTwoTexts : public TSmProgressThread {
   public:
    explicit TTwoTexts(TGates& gates) : gates_(gates) {}
    ~TTwoTexts() override { EndWorker(); }

   protected:
    void DoWork() override {
      SetStatus("first");
      while (!gates_.go) std::this_thread::sleep_for(1ms);
      gates_.secondComing = true;
      SetStatus("second");
      while (!Terminated()) std::this_thread::sleep_for(2ms);
    }

   private:
    TGates& gates_;
  } worker(gates);

  TSmallProgressForm form;
  form.Worker = &worker;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(ProcessEventsUntil([&] { return form.LastStatus() == "first"; }));
    gates.go = true;
    // No events are processed here: the second text waits for this thread.
    while (!gates.secondComing) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(form.eStat->text(), "first");
    form.btnCancel->click();
  });
  EXPECT_EQ(form.exec(), QDialog::Rejected);
  EXPECT_EQ(form.eStat->text(), "second");
  EXPECT_TRUE(worker.Done());
  EXPECT_EQ(worker.CapturedError(), nullptr);
}

TEST(StatusWindow, CancelAfterAFailedEndStillRaisesTheFailure) {
  TWatchdog watchdog;
  TTestWorker worker;
  worker.failure = "Not enough bytes !";
  WhenShown([&](TSmallProgressForm& form) {
    // The work has ended, but its close message is not yet handled when the user cancels.
    worker.release = true;
    while (!worker.Done()) std::this_thread::sleep_for(1ms);
    form.btnCancel->click();
  });
  try {
    RunWithStatusWindow(worker, "Read receipt archive");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), CommError("Not enough bytes !"));
  }
  EXPECT_FALSE(worker.Terminated());
}

TEST(StatusWindow, ADownloadBehindTheWindow) {
  TWatchdog watchdog;
  ecrsim::TPseudoTerminal pty;
  TByteStream stream;
  TReadBytes worker(TReadBytesTimings{3000ms, 1000ms});
  SetUpDownload(worker, stream, pty.SlaveName(), 57600);
  std::vector<uint8_t> archive = Pattern(4000);
  TRegister ecr(pty, ecrsim::MakeTransmission(archive, 4), Chunks(1000, 50ms));
  EXPECT_NO_THROW(RunWithStatusWindow(worker, "Read receipt archive"));
  EXPECT_EQ(std::vector<uint8_t>(stream.Bytes().begin(), stream.Bytes().end()), archive);
  EXPECT_EQ(worker.StatusText(), "Read bytes 4004");
  EXPECT_FALSE(worker.PortOpen());
}

}  // namespace
}  // namespace talonex::testing
