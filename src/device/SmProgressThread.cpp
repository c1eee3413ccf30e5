#include "SmProgressThread.h"

#include <stdexcept>

namespace talonex {

TSmProgressThread::~TSmProgressThread() {
  EndWorker();
}

void TSmProgressThread::Start() {
  if (started_.exchange(true)) throw std::logic_error("worker started twice");
  thread_ = std::thread([this] { Execute(); });
}

void TSmProgressThread::Execute() {
  try {
    DoWork();
  } catch (const std::exception& e) {
    capturedError_ =
        std::make_unique<Exception>("Exception: " + ExceptionClassName(e) + "\r\n" + ExceptionMessage(e));
  } catch (...) {
    capturedError_ = std::make_unique<Exception>("Exception: Exception\r\nUnknown error");
  }
  done_.store(true);
  if (onDone_ && !terminated_.load()) onDone_(*this);
  {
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
        if (!changed_.wait_until(lock, *deadline, ready)) return false;
      } else {
        changed_.wait(lock, ready);
      }
      if (ended_) break;
    }
    RunPendingStep();
  }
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
  WaitFor();
}

}  // namespace talonex
