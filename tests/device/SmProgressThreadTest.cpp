// The worker base: its thread body, the hand-over of status texts and its end.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <system_error>

#include "ReadBytes.h"
#include "RunWithStatusWindow.h"
#include "SmProgressThread.h"

// Allocation fails on a thread that asks for it: the worker must capture its failure without
// memory, not end the program. The replacement takes memory from malloc and gives it back to free,
// which the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Per thread, so that only the thread that sets it runs out of memory; gtest and the test's own
// thread keep allocating. It has to be cleared on the thread that set it.
thread_local bool tAllocationFails = false;
}  // namespace

// malloc may answer a request for 0 bytes with null, which would look like a failure here, so 0 is
// raised to 1. Null for any other size becomes std::bad_alloc, as callers of new expect.
void* operator new(std::size_t size) {
  if (tAllocationFails) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Goes through the single form, so that the flag governs arrays as well.
void* operator new[](std::size_t size) {
  return ::operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
// The compiler may call the sized forms instead of the plain ones, so they are replaced too; free
// needs no size.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace talonex {
namespace {

using namespace std::chrono_literals;

// A worker whose work is a function.
class TLambdaWorker : public TSmProgressThread {
 public:
  explicit TLambdaWorker(std::function<void(TLambdaWorker&)> work) : work_(std::move(work)) {}
  // The worker has to end here and not in the base destructor: by then work_ would be destroyed
  // and DoWork no longer overridden while the thread might still use both.
  ~TLambdaWorker() override { EndWorker(); }
  using TSmProgressThread::SetStatus;

 protected:
  void DoWork() override { work_(*this); }

 private:
  // Runs on the worker's thread. The locals it refers to must outlive the worker, so the tests
  // declare them before it.
  std::function<void(TLambdaWorker&)> work_;
};

struct TFailureCase {
  // Becomes the end of the gtest test name, so it must be unique and made of letters and digits.
  const char* name;
  std::function<void()> raise;
  // The expected message: "Exception: ", the class name of what was raised, a line break, then its
  // own text.
  const char* composed;
};

// Tests are named by their case, not by its bytes.
void PrintTo(const TFailureCase& c, std::ostream* os) {
  *os << c.name;
}

class WorkerFailure : public ::testing::TestWithParam<TFailureCase> {};

// Whatever the work raises, the captured object is a plain Exception. The original class survives
// only inside the text: ECommError("Invalid check sum !") has ClassName "Exception" and the
// message "Exception: ECommError\r\nInvalid check sum !".
TEST_P(WorkerFailure, IsCapturedAsAGeneralErrorWithTheClassName) {
  TLambdaWorker worker([&](TLambdaWorker&) { GetParam().raise(); });
  worker.Start();
  worker.WaitFor();
  EXPECT_TRUE(worker.Done());
  ASSERT_NE(worker.CapturedError(), nullptr);
  EXPECT_STREQ(worker.CapturedError()->ClassName(), "Exception");
  EXPECT_EQ(worker.CapturedError()->Message(), GetParam().composed);
}

// Standard exceptions get a class name too: std::bad_alloc becomes EOutOfMemory with a fixed text,
// while std::runtime_error becomes Exception with its what().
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

// The system refuses the thread, as under a process or cgroup thread limit.
std::thread RefuseThread(std::function<void()>) {
  // The same exception that the std::thread constructor raises when no thread can be made. The
  // body passed in is dropped without being run.
  throw std::system_error(EAGAIN, std::generic_category());
}

// Taken from an equal system_error, because the wording for EAGAIN comes from the C library and
// can differ between systems.
const std::string kRefused =
    "Exception: EOSError\r\n" + std::string(std::system_error(EAGAIN, std::generic_category()).what());

// The worker's end itself fails: it still ends, with an error, and every wait returns.
struct TEndFault {
  const char* name;
  std::function<void(TLambdaWorker&)> work;
  // May be empty; the test then only counts the call.
  std::function<void(TSmProgressThread&)> onDone;
  bool refuseThread;
  std::string composed;
};

void PrintTo(const TEndFault& c, std::ostream* os) {
  *os << c.name;
}

class WorkerEndFault : public ::testing::TestWithParam<TEndFault> {};

// However the end fails, the worker counts as started and done, OnDone has been called exactly
// once, and an error is there to read.
TEST_P(WorkerEndFault, EndsWithAnErrorAndNothingWaitsForEver) {
  const TEndFault& c = GetParam();
  TLambdaWorker worker(c.work);
  int doneCalls = 0;
  worker.SetOnDone([&](TSmProgressThread& sender) {
    // Counted before the case's own callback, which may throw and would skip a later line.
    ++doneCalls;
    if (c.onDone) c.onDone(sender);
  });
  // The launcher is static, so it is shared by all workers. It is swapped for this one Start and
  // put back right after, or workers of later tests would be refused as well.
  TSmProgressThread::TThreadLauncher previous =
      c.refuseThread ? TSmProgressThread::SetThreadLauncher(&RefuseThread) : nullptr;
  // A refused thread is reported through CapturedError, not raised from Start.
  EXPECT_NO_THROW(worker.Start());
  if (c.refuseThread) TSmProgressThread::SetThreadLauncher(previous);
  EXPECT_TRUE(worker.WaitFor(5s));
  EXPECT_TRUE(worker.Started());
  EXPECT_TRUE(worker.Done());
  EXPECT_EQ(doneCalls, 1);
  ASSERT_NE(worker.CapturedError(), nullptr);
  EXPECT_EQ(worker.CapturedError()->Message(), c.composed);
}

// The first failure wins: when the work raised ECommError and OnDone then throws "cannot post",
// the ECommError is kept. OnDone's error is captured only if the work itself succeeded.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkerEndFault,
    ::testing::Values(
        TEndFault{
            "ThreadRefused", [](TLambdaWorker&) { ADD_FAILURE() << "the work ran"; }, {}, true, kRefused},
        TEndFault{"OnDoneRaises", [](TLambdaWorker&) {},
                  [](TSmProgressThread&) { throw std::runtime_error("cannot post"); }, false,
                  "Exception: Exception\r\ncannot post"},
        TEndFault{"OnDoneRaisesAfterAFailure",
                  [](TLambdaWorker&) { throw ECommError("Invalid check sum !"); },
                  [](TSmProgressThread&) { throw std::runtime_error("cannot post"); }, false,
                  "Exception: ECommError\r\nInvalid check sum !"},
        TEndFault{"NoMemoryToCaptureTheFailure",
                  [](TLambdaWorker&) {
                    // Static and built before the flag is set, because building it may need
                    // memory.
                    static const ECommError failure("Invalid check sum !");
                    // Stays set until this case's OnDone clears it, so the capture in between has
                    // to manage without memory. The result is then EOutOfMemory in place of the
                    // ECommError.
                    tAllocationFails = true;
                    throw failure;
                  },
                  [](TSmProgressThread&) { tAllocationFails = false; }, false,
                  "Exception: EOutOfMemory\r\nOut of memory"}),
    [](const auto& p) { return std::string(p.param.name); });

// The real limit: a child process whose user may start no further thread runs a download. The
// download's error is the system's refusal, raised at once, instead of a wait that never ends.
TEST(Worker, ADownloadTheSystemCannotStartFailsAtOnce) {
  // The limit is set in a forked child because it could not be raised again without privileges and
  // would hinder the tests that follow. The child reports its result through the pipe and its exit
  // code.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    // Ends the child: 0 for an error received as hoped, 1 for a wrong outcome, 2 when the limit
    // could not be set up, which skips the test. _exit leaves out the exit handlers and stdio
    // buffers inherited from the parent, which would otherwise run or be written twice.
    auto say = [&](const std::string& text, int code) {
      (void)!::write(pipeFds[1], text.data(), text.size());
      ::_exit(code);
    };
    ::alarm(20);  // a hang ends the child, and fails the test
    // The limit does not bind root: become nobody, whose processes are few.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) say("cannot become nobody", 2);
    // Threads count as processes for this limit on Linux. With 0 the running child goes on, but
    // each new thread fails with EAGAIN.
    rlimit none{0, 0};
    if (::setrlimit(RLIMIT_NPROC, &none) != 0) say("cannot lower RLIMIT_NPROC", 2);
    TByteStream stream;
    TReadBytes worker;
    worker.SetStream(stream);
    worker.SetPortName("/dev/null");
    worker.SetCheckSumSize(4);
    // Keeps the status output out of the test log; stderr serves if no temporary file can be made.
    std::FILE* quiet = std::tmpfile();
    try {
      RunWithConsoleStatus(worker, "Read receipt archive", quiet ? quiet : stderr);
      // say does not return, so the line below is reached only when no error was captured.
      if (std::unique_ptr<Exception> error = worker.TakeCapturedError()) say(error->Message(), 0);
      say("no error", 1);
    } catch (const std::exception& e) {
      say(std::string("raised: ") + e.what(), 1);
    }
  }
  ::close(pipeFds[1]);
  // The read loop ends at end of file, which comes only once every write end is closed; that is
  // why the parent has just closed its own.
  std::string said;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) said.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  // Waiting comes after reading: a child blocked on a full pipe would never exit.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child ended by its alarm did not exit normally, so a hang shows up here as signal SIGALRM.
  ASSERT_TRUE(WIFEXITED(status)) << "the child hung or crashed (signal " << WTERMSIG(status) << ")";
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << said;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(said, kRefused);
}

// Done() is already true inside the callback. The plain locals need no lock, as they are read only
// after WaitFor.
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
  // A wait with a limit returns false while the work still runs, and does not stop it.
  EXPECT_FALSE(worker.WaitFor(20ms));
  worker.Stop();
  worker.WaitFor();
  EXPECT_TRUE(worker.Done());
  EXPECT_FALSE(doneCalled);
}

// SetStatus hands its text over as a pending step, calls the notifier and blocks. Another thread
// then runs OnStatus through RunPendingStep or WaitFor, which releases the worker.
TEST(Worker, SetStatusWaitsUntilTheUserInterfaceThreadHasRunTheStep) {
  std::atomic<bool> pastStatus{false};
  std::atomic<int> notified{0};
  std::vector<std::string> shown;
  TLambdaWorker worker([&](TLambdaWorker& self) {
    self.SetStatus("one");
    pastStatus = true;
    self.SetStatus("two");
  });
  // Runs on the test's thread, not the worker's, so the plain vector needs no lock.
  worker.SetOnStatus([&](TSmProgressThread& sender, const std::string& text) {
    EXPECT_EQ(&sender, &worker);
    shown.push_back(text);
  });
  worker.SetStepNotifier([&] { ++notified; });
  worker.Start();
  // Nobody serves the step yet: the worker stays in its first SetStatus.
  while (notified.load() == 0) std::this_thread::sleep_for(1ms);
  // Gives a SetStatus that wrongly returned early the time to set pastStatus.
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(pastStatus.load());
  EXPECT_TRUE(shown.empty());
  // The user-interface thread runs the pending step as its event loop would.
  while (!worker.RunPendingStep()) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(shown, std::vector<std::string>{"one"});
  worker.WaitFor();  // serves the second one while it waits
  EXPECT_EQ(shown, (std::vector<std::string>{"one", "two"}));
  // One notification for each SetStatus.
  EXPECT_EQ(notified.load(), 2);
  EXPECT_FALSE(worker.RunPendingStep());
}

// OnStatus throws on the thread that serves the step, yet WaitFor does not raise it. The error
// comes out of SetStatus in the worker, skips the rest of the work and is captured like any other
// failure.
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
  // How many texts get through depends on timing, so only the first is certain.
  EXPECT_GE(shown, 1);
}

// Destroying a worker that was never started must neither run its work nor hang. A second Start is
// refused whether or not the first run has ended.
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

// The work spends its time in SetStatus, so the destructor must serve pending steps while it
// waits. The flag set after the loop shows that the work ran to its end.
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
