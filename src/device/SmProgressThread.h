// The base of every worker: runs its work once on a thread of its own, captures the work's failure,
// hands status texts to the user-interface thread and tells when it is done. No user-interface
// toolkit here: whoever shows the status (a window, the console) serves the hand-overs through
// WaitFor() and RunPendingStep().
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "Exception.h"

namespace talonex {

class TSmProgressThread {
 public:
  using TNotifyEvent = std::function<void(TSmProgressThread& sender)>;
  using TStatusEvent = std::function<void(TSmProgressThread& sender, const std::string& text)>;

  // Created not started.
  TSmProgressThread();
  // A started worker that has not ended is stopped and waited for; one never started is discarded
  // without running its work.
  virtual ~TSmProgressThread();
  TSmProgressThread(const TSmProgressThread&) = delete;
  TSmProgressThread& operator=(const TSmProgressThread&) = delete;

  // Runs the thread body on a new thread. A worker runs once: a second start is a programming error
  // (std::logic_error). When the system refuses the thread (a process or thread limit), nothing
  // runs: the worker has ended at once with the system's refusal as its captured error, OnDone
  // has been called, and no wait waits for it.
  void Start();
  bool Started() const noexcept { return started_.load(); }
  // Sets the stop flag, which the work tests where it can stop. Does not wait.
  void Stop() noexcept { terminated_.store(true); }
  bool Terminated() const noexcept { return terminated_.load(); }
  // Set when the work has ended, with or without failure (after CapturedError is stored).
  bool Done() const noexcept { return done_.load(); }

  // Waits on the user-interface thread until the thread body has ended, running every status step
  // that the worker hands over meanwhile. Returns at once for a worker never started.
  void WaitFor();
  // The same, at most `timeout`; true when the thread body has ended.
  bool WaitFor(std::chrono::milliseconds timeout);
  // Runs, on the calling (user-interface) thread, the status step that the worker is waiting on, if
  // any. Returns whether one ran.
  bool RunPendingStep();
  // Called on the worker thread whenever it hands a step over, before it blocks: lets a
  // user-interface event loop wake up and call RunPendingStep(). Set before Start().
  void SetStepNotifier(std::function<void()> notifier) { stepNotifier_ = std::move(notifier); }

  // Called on the worker thread when the work has ended and no stop was requested. Set before Start().
  void SetOnDone(TNotifyEvent handler) { onDone_ = std::move(handler); }
  // Called on the user-interface thread for each status text. Set before Start().
  void SetOnStatus(TStatusEvent handler) { onStatus_ = std::move(handler); }

  // The latest status text. Read it on the worker thread, in OnStatus, or after the end.
  const std::string& StatusText() const noexcept { return statusText_; }
  // The error made from the work's failure: "Exception: " + class name + CR LF + message, of the
  // general error class; none when the work succeeded. Read it after the end.
  const Exception* CapturedError() const noexcept { return capturedError_.get(); }
  // Hands the captured error over (to be raised); the worker keeps none.
  std::unique_ptr<Exception> TakeCapturedError() noexcept { return std::move(capturedError_); }
  // Forgets the captured error (a cancelled work's failure is not reported).
  void ClearCapturedError() noexcept { capturedError_.reset(); }

  // Creates the thread that runs `body`, raising std::system_error when the system refuses it.
  // Tests install one that refuses, where they cannot lower the system's own limit.
  using TThreadLauncher = std::thread (*)(std::function<void()> body);
  // Installs the launcher that Start uses (nullptr: std::thread); returns the previous one.
  static TThreadLauncher SetThreadLauncher(TThreadLauncher launcher) noexcept;

 protected:
  // The work itself. Reports failure by raising; tests Terminated() where it can stop.
  virtual void DoWork() = 0;
  // Stores the text and, if OnStatus is set, hands it to the user-interface thread and blocks until
  // OnStatus has run there. An error raised by OnStatus is raised again here.
  void SetStatus(const std::string& text);
  // Stops a started worker and waits for its end. Every descendant's destructor calls it first, so
  // that the work never runs on a half-destroyed object.
  void EndWorker();

 private:
  void Execute() noexcept;
  // Stores the failure as the captured error; when even that fails (memory), the spare one.
  void Capture(const std::exception* error) noexcept;
  // Done, OnDone, and the end of the thread body that every wait waits for.
  void Finish() noexcept;
  bool WaitUntil(const std::chrono::steady_clock::time_point* deadline);

  std::atomic<bool> started_{false};
  std::atomic<bool> terminated_{false};
  std::atomic<bool> done_{false};
  TNotifyEvent onDone_;
  TStatusEvent onStatus_;
  std::function<void()> stepNotifier_;
  std::unique_ptr<Exception> capturedError_;
  // Made with the worker, so that a failure can be captured when nothing more can be allocated.
  std::unique_ptr<Exception> spareError_;
  std::string statusText_;

  // The hand-over of one status step at a time, and the end of the thread body.
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stepPending_ = false;
  bool stepRunning_ = false;
  std::exception_ptr stepError_;
  bool ended_ = false;

  std::mutex joinMutex_;
  std::thread thread_;
};

}  // namespace talonex
