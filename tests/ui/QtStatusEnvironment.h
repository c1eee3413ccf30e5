// The application object of a test program that drives the real status window offscreen, with the
// Qt status-window runner installed for the whole program and removed again at its end; and a wait
// that keeps the window's events flowing.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <functional>

#include "QtTestApplication.h"
#include "RunWithStatusWindow.h"
#include "SmallProgressForm.h"

namespace talonex::testing {

class TQtStatusEnvironment : public ::testing::Environment {
 public:
  explicit TQtStatusEnvironment(const char* programName) : programName_(programName) {}
  void SetUp() override {
    app_ = NewTestApplication(programName_);
    InstallQtStatusWindowRunner();
  }
  void TearDown() override {
    SetStatusWindowRunner(nullptr);
    delete app_;
  }

 private:
  const char* programName_;
  QApplication* app_ = nullptr;
};

// Processes events until `done` holds (or 10 s have passed).
inline bool ProcessEventsUntil(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace talonex::testing
