// Cancel in every state of a download, pressed on the real status window (offscreen) while a
// simulated register sends: the window closes without an error whenever the download had not ended,
// the port is free again, and the stream holds what had arrived; after the end the download's own
// result stands.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "DownloadHarness.h"
#include "QtStatusEnvironment.h"
#include "SmallProgressForm.h"

namespace talonex::testing {
namespace {

const auto* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new TQtStatusEnvironment("talonex_device_cancel_test"));

const std::vector<uint8_t> kArchive = Pattern(3000);
const std::vector<uint8_t> kTransmission = ecrsim::MakeTransmission(kArchive, 4);

// The status text the worker handed over last (the window shows it in its own words).
std::string Shown(TSmallProgressForm& form) {
  return form.LastStatus().toStdString();
}

struct TCancelState {
  const char* name;
  bool send;                     // the register sends (otherwise it stays silent)
  ecrsim::TSendOptions options;  // how it sends
  // Brings the download into the state, on the user-interface thread, before Cancel is pressed.
  bool (*reach)(TSmallProgressForm& form, TReadBytes& worker);
  bool completes;         // the download had ended: its result stands
  size_t shownBytes = 0;  // the count the window showed before Cancel
  bool holdStart = false;  // the worker's thread waits until Cancel was pressed
};

void PrintTo(const TCancelState& c, std::ostream* os) {
  *os << c.name;
}

// The worker's thread is there but has not begun its work: held until Cancel has asked it to stop.
std::atomic<TSmProgressThread*> gHeldWorker{nullptr};

std::thread HeldThread(std::function<void()> body) {
  return std::thread([body = std::move(body)] {
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!gHeldWorker.load()->Terminated() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
    body();
  });
}

bool Opening(TSmallProgressForm&, TReadBytes& worker) {
  return worker.Started() && !worker.Done();
}

bool Waiting(TSmallProgressForm& form, TReadBytes&) {
  return ProcessEventsUntil([&] { return Shown(form) == "Wait for electronic journal transmission"; });
}

bool Receiving(TSmallProgressForm& form, TReadBytes&) {
  return ProcessEventsUntil([&] { return Shown(form).rfind("Read bytes ", 0) == 0; });
}

// Everything has come; the second of silence that ends the transmission is running.
bool ClosingSilence(TSmallProgressForm& form, TReadBytes&) {
  return ProcessEventsUntil([&] { return Shown(form) == Format("Read bytes %zu", kTransmission.size()); });
}

// The check sum is verified and the work has ended, but its close message is not handled yet.
bool AfterTheEnd(TSmallProgressForm& form, TReadBytes& worker) {
  if (!ClosingSilence(form, worker)) return false;
  // No status comes any more: wait without handling events, so the close message stays queued.
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!worker.Done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class CancelIn : public ::testing::TestWithParam<TCancelState> {};

TEST_P(CancelIn, ClosesTheWindowWithoutErrorAndFreesThePort) {
  const TCancelState& c = GetParam();
  ecrsim::TPseudoTerminal pty;
  TByteStream stream(Bytes({5, 5, 5}));
  TReadBytes worker(TReadBytesTimings{3000ms, 1000ms});
  worker.SetStream(stream);
  worker.SetPortName(pty.SlaveName());
  worker.SetSpeed(38400);
  worker.SetCheckSumSize(4);
  std::optional<TRegister> ecr;
  if (c.send) ecr.emplace(pty, kTransmission, c.options);

  bool reached = false, pressed = false;
  TSmProgressThread::TThreadLauncher previous = nullptr;
  if (c.holdStart) {
    gHeldWorker = &worker;
    previous = TSmProgressThread::SetThreadLauncher(&HeldThread);
  }
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TSmallProgressForm*>(QApplication::activeModalWidget());
    if (!form) return;
    reached = c.reach(*form, worker);
    form->btnCancel->click();
    pressed = true;
  });
  // A window still open after 20 s is closed, so that a fault fails the test instead of hanging it.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  watchdog.start(20000);

  std::string error;
  try {
    RunWithStatusWindow(worker, "Read receipt archive");
  } catch (const Exception& e) {
    error = e.Message();
  }
  if (c.holdStart) TSmProgressThread::SetThreadLauncher(previous);
  if (ecr) ecr->Cancel();
  ASSERT_TRUE(pressed) << "Cancel was never pressed";
  ASSERT_TRUE(reached) << "the download never reached the state";
  EXPECT_EQ(error, "");
  EXPECT_TRUE(worker.Done());
  EXPECT_FALSE(worker.PortOpen());
  EXPECT_TRUE(PortIsFree(pty.SlaveName()));

  std::vector<uint8_t> got(stream.Bytes().begin(), stream.Bytes().end());
  if (c.completes) {
    EXPECT_EQ(got, kArchive);
  } else if (c.send) {
    // What had arrived, unverified: a prefix of the transmission, at least what the window showed.
    EXPECT_GE(got.size(), c.shownBytes);
    EXPECT_LE(got.size(), kTransmission.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), kTransmission.begin()));
  } else if (c.holdStart) {
    // Cancelled before the work began: the port was never opened, the stream keeps what it held.
    EXPECT_EQ(got, Bytes({5, 5, 5}));
  } else {
    // Cancelled while waiting: the port was open and the stream emptied for the download.
    EXPECT_TRUE(got.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, CancelIn,
    ::testing::Values(TCancelState{"Opening", false, {}, Opening, false, 0, true},
                      TCancelState{"Waiting", false, {}, Waiting, false},
                      TCancelState{"Receiving", true, Chunks(100, 100ms), Receiving, false, 100},
                      TCancelState{"ClosingSilence", true, {}, ClosingSilence, false, kTransmission.size()},
                      TCancelState{"AfterTheEnd", true, {}, AfterTheEnd, true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace talonex::testing
