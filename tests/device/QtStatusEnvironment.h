// The application object of a test program that drives the real status window offscreen, with the
// Qt status-window runner installed for the whole program and removed again at its end.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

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

}  // namespace talonex::testing
