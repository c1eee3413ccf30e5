/*
 * Runs a worker's job on its own thread while another thread serves it. Status texts travel from
 * the worker to whichever thread waits or polls; that thread runs the handler, then releases the
 * worker, handing back the handler's error. One mutex and one condition variable carry both
 * directions, so each wait tests its own condition. With a status handler set, the work stands
 * still until someone serves the step.
 */
#include "SmProgressThread.h"

#include <new>
#include <stdexcept>

namespace talonex {

namespace {

std::thread LaunchThread(std::function<void()> body) {
  return std::thread(std::move(body));
}

std::atomic<TSmProgressThread::TThreadLauncher> gLauncher{&LaunchThread};

std::string Composed(const std::exception* error) {
  if (!error) return "Exception: Exception\r\nUnknown error";
  return "Exception: " + ExceptionClassName(*error) + "\r\n" + ExceptionMessage(*error);
}

// What a failure is captured as when there is no memory left to compose it.
const std::bad_alloc kOutOfMemory;

}  // namespace

TSmProgressThread::TThreadLauncher TSmProgressThread::SetThreadLauncher(TThreadLauncher launcher) noexcept {
  return gLauncher.exchange(launcher ? launcher : &LaunchThread);
}

TSmProgressThread::TSmProgressThread() : spareError_(std::make_unique<Exception>(Composed(&kOutOfMemory))) {}

TSmProgressThread::~TSmProgressThread() {
  EndWorker();
}

void TSmProgressThread::Start() {
  // Set before the thread exists, in one atomic step, so two racing starts cannot both pass.
  if (started_.exchange(true)) throw std::logic_error("worker started twice");
  try {
    thread_ = gLauncher.load()([this] { Execute(); });
  } catch (const std::exception& e) {
    // No thread: the work never runs, and the refusal is the worker's result.
    Capture(&e);
    // Runs on the caller's thread here, so OnDone is called there, before Start returns.
    Finish();
  } catch (...) {
    Capture(nullptr);
    Finish();
  }
}

void TSmProgressThread::Execute() noexcept {
  try {
    DoWork();
  } catch (const std::exception& e) {
    Capture(&e);
  } catch (...) {
    Capture(nullptr);
  }
  Finish();
}

void TSmProgressThread::Capture(const std::exception* error) noexcept {
  try {
    capturedError_ = std::make_unique<Exception>(Composed(error));
  } catch (...) {
    capturedError_ = std::move(spareError_);
  }
}

void TSmProgressThread::Finish() noexcept {
  done_.store(true);
  if (onDone_ && !terminated_.load()) {
    try {
      onDone_(*this);
    } catch (const std::exception& e) {
      // The end is still announced below; the work's own failure, if any, is the one reported.
      if (!capturedError_) Capture(&e);
    } catch (...) {
      if (!capturedError_) Capture(nullptr);
    }
  }
  {
    // Set under the lock, or a waiter that has just tested the flag could miss the notification
    // and sleep on.
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
}

void TSmProgressThread::SetStatus(const std::string& text) {
  statusText_ = text;
  if (!onStatus_) return;
  {
    std::lock_guard lock(mutex_);
    stepPending_ = true;
    stepError_ = nullptr;
  }
  changed_.notify_all();
  if (stepNotifier_) stepNotifier_();
  std::exception_ptr error;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !stepPending_; });
    error = std::exchange(stepError_, nullptr);
  }
  if (error) std::rethrow_exception(error);
}

bool TSmProgressThread::RunPendingStep() {
  {
    std::lock_guard lock(mutex_);
    // A step already running is not taken twice, neither by a second serving thread nor by the
    // handler calling back in. The handler itself runs unlocked.
    if (!stepPending_ || stepRunning_) return false;
    stepRunning_ = true;
  }
  std::exception_ptr error;
  try {
    onStatus_(*this, statusText_);
  } catch (...) {
    error = std::current_exception();
  }
  {
    std::lock_guard lock(mutex_);
    stepRunning_ = false;
    stepPending_ = false;
    // Moved, not copied: the error's reference count is touched by one thread at a time.
    stepError_ = std::move(error);
  }
  changed_.notify_all();
  return true;
}

bool TSmProgressThread::WaitUntil(const std::chrono::steady_clock::time_point* deadline) {
  if (!started_.load()) return true;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      auto ready = [this] { return ended_ || (stepPending_ && !stepRunning_); };
      if (deadline) {
        // The deadline bounds the waiting, not the handler: with 50 ms, a step begun at 40 ms that
        // takes 30 ms returns at about 70 ms.
        if (!changed_.wait_until(lock, *deadline, ready)) return false;
      } else {
        changed_.wait(lock, ready);
      }
      if (ended_) break;
    }
    RunPendingStep();
  }
  // The first waiter joins; later ones find nothing joinable.
  std::lock_guard join(joinMutex_);
  if (thread_.joinable()) thread_.join();
  return true;
}

void TSmProgressThread::WaitFor() {
  WaitUntil(nullptr);
}

bool TSmProgressThread::WaitFor(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  return WaitUntil(&deadline);
}

void TSmProgressThread::EndWorker() {
  if (!started_.load()) return;
  if (!done_.load()) Stop();
  // A worker blocked in SetStatus does not notice the stop flag; this wait serves its step, where
  // a bare join would hang.
  WaitFor();
}

}  // namespace talonex
