// The worker base: its thread body, the hand-over of status texts and its end.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "ReadBytes.h"
#include "SmProgressThread.h"

namespace talonex {
namespace {

using namespace std::chrono_literals;

// A worker whose work is a function.
class TLambdaWorker : public TSmProgressThread {
 public:
  explicit TLambdaWorker(std::function<void(TLambdaWorker&)> work) : work_(std::move(work)) {}
  ~TLambdaWorker() override { EndWorker(); }
  using TSmProgressThread::SetStatus;

 protected:
  void DoWork() override { work_(*this); }

 private:
  std::function<void(TLambdaWorker&)> work_;
};

struct TFailureCase {
  const char* name;
  std::function<void()> raise;
  const char* composed;
};

// Tests are named by their case, not by its bytes.
void PrintTo(const TFailureCase& c, std::ostream* os) {
  *os << c.name;
}

class WorkerFailure : public ::testing::TestWithParam<TFailureCase> {};

TEST_P(WorkerFailure, IsCapturedAsAGeneralErrorWithTheClassName) {
  TLambdaWorker worker([&](TLambdaWorker&) { GetParam().raise(); });
  worker.Start();
  worker.WaitFor();
  EXPECT_TRUE(worker.Done());
  ASSERT_NE(worker.CapturedError(), nullptr);
  EXPECT_STREQ(worker.CapturedError()->ClassName(), "Exception");
  EXPECT_EQ(worker.CapturedError()->Message(), GetParam().composed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkerFailure,
    ::testing::Values(TFailureCase{"CommError", [] { throw ECommError("Invalid check sum !"); },
                                   "Exception: ECommError\r\nInvalid check sum !"},
                      TFailureCase{"GeneralError", [] { throw Exception("No data!"); },
                                   "Exception: Exception\r\nNo data!"},
                      TFailureCase{"OutOfMemory", [] { throw std::bad_alloc(); },
                                   "Exception: EOutOfMemory\r\nOut of memory"},
                      TFailureCase{"StandardError", [] { throw std::runtime_error("broken"); },
                                   "Exception: Exception\r\nbroken"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Worker, SucceedsWithoutErrorAndCallsOnDoneOnItsOwnThread) {
  std::thread::id doneOn;
  int doneCalls = 0;
  TLambdaWorker worker([](TLambdaWorker&) {});
  worker.SetOnDone([&](TSmProgressThread& sender) {
    EXPECT_EQ(&sender, &worker);
    EXPECT_TRUE(sender.Done());
    doneOn = std::this_thread::get_id();
    ++doneCalls;
  });
  EXPECT_FALSE(worker.Started());
  worker.Start();
  worker.WaitFor();
  EXPECT_TRUE(worker.Started());
  EXPECT_EQ(worker.CapturedError(), nullptr);
  EXPECT_EQ(doneCalls, 1);
  EXPECT_NE(doneOn, std::this_thread::get_id());
}

TEST(Worker, OnDoneIsNotCalledAfterAStop) {
  bool doneCalled = false;
  TLambdaWorker worker([](TLambdaWorker& self) {
    while (!self.Terminated()) std::this_thread::sleep_for(1ms);
  });
  worker.SetOnDone([&](TSmProgressThread&) { doneCalled = true; });
  worker.Start();
  EXPECT_FALSE(worker.WaitFor(20ms));
  worker.Stop();
  worker.WaitFor();
  EXPECT_TRUE(worker.Done());
  EXPECT_FALSE(doneCalled);
}

TEST(Worker, StatusWithoutOnStatusIsOnlyStored) {
  TLambdaWorker worker([](TLambdaWorker& self) { self.SetStatus("stored"); });
  worker.Start();
  worker.WaitFor();
  EXPECT_EQ(worker.StatusText(), "stored");
}

TEST(Worker, SetStatusWaitsUntilTheUserInterfaceThreadHasRunTheStep) {
  std::atomic<bool> pastStatus{false};
  std::atomic<int> notified{0};
  std::vector<std::string> shown;
  TLambdaWorker worker([&](TLambdaWorker& self) {
    self.SetStatus("one");
    pastStatus = true;
    self.SetStatus("two");
  });
  worker.SetOnStatus([&](TSmProgressThread& sender, const std::string& text) {
    EXPECT_EQ(&sender, &worker);
    shown.push_back(text);
  });
  worker.SetStepNotifier([&] { ++notified; });
  worker.Start();
  // Nobody serves the step yet: the worker stays in its first SetStatus.
  while (notified.load() == 0) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(pastStatus.load());
  EXPECT_TRUE(shown.empty());
  // The user-interface thread runs the pending step as its event loop would.
  while (!worker.RunPendingStep()) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(shown, std::vector<std::string>{"one"});
  worker.WaitFor();  // serves the second one while it waits
  EXPECT_EQ(shown, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(notified.load(), 2);
  EXPECT_FALSE(worker.RunPendingStep());
}

TEST(Worker, AnErrorOfOnStatusIsRaisedInTheWorker) {
  bool continued = false;
  TLambdaWorker worker([&](TLambdaWorker& self) {
    self.SetStatus("x");
    continued = true;
  });
  worker.SetOnStatus([](TSmProgressThread&, const std::string&) { throw ECommError("shown badly"); });
  worker.Start();
  worker.WaitFor();
  EXPECT_FALSE(continued);
  ASSERT_NE(worker.CapturedError(), nullptr);
  EXPECT_EQ(worker.CapturedError()->Message(), "Exception: ECommError\r\nshown badly");
}

TEST(Worker, AStopWhileTheWorkerWaitsInSetStatusIsServedByTheWait) {
  std::atomic<bool> inStatus{false};
  TLambdaWorker worker([&](TLambdaWorker& self) {
    while (!self.Terminated()) {
      inStatus = true;
      self.SetStatus("busy");
    }
  });
  int shown = 0;
  worker.SetOnStatus([&](TSmProgressThread&, const std::string&) { ++shown; });
  worker.Start();
  while (!inStatus) std::this_thread::sleep_for(1ms);
  worker.Stop();
  worker.WaitFor();  // would never return if it did not run the pending step
  EXPECT_TRUE(worker.Done());
  EXPECT_GE(shown, 1);
}

TEST(Worker, RunsOnceAndANeverStartedWorkerNeverRuns) {
  bool ran = false;
  {
    TLambdaWorker never([&](TLambdaWorker&) { ran = true; });
  }
  EXPECT_FALSE(ran);
  TLambdaWorker once([](TLambdaWorker&) {});
  once.Start();
  EXPECT_THROW(once.Start(), std::logic_error);
}

TEST(Worker, DestroyingARunningWorkerStopsAndWaitsForIt) {
  std::atomic<bool> ended{false};
  std::atomic<bool> running{false};
  {
    TLambdaWorker worker([&](TLambdaWorker& self) {
      running = true;
      while (!self.Terminated()) self.SetStatus("tick");
      ended = true;
    });
    worker.SetOnStatus([](TSmProgressThread&, const std::string&) {});
    worker.Start();
    while (!running) std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(ended.load());
}

}  // namespace
}  // namespace talonex
