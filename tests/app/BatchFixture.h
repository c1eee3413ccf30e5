// The batch tests' fixture: an archive in the folder, two ports, and the log's entries.
#pragma once

#include "MainFixture.h"

namespace talonex::testing {

class BatchTest : public MainLogicTest {
 protected:
  void SetUp() override {
    MainLogicTest::SetUp();
    WriteFile(dir_ / "day.bin", Archive(kIllustration));
    ports_.List = {"COM1", "COM2"};

  }  // namespace talonex::testing
