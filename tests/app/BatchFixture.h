// The batch tests' fixture: an archive in the folder, two ports, and the log's entries.
#pragma once

#include <string>

#include "MainFixture.h"

namespace talonex::testing {

class BatchTest : public MainLogicTest {
 protected:
  void SetUp() override {
    MainLogicTest::SetUp();
    WriteFile(dir_ / "day.bin", Archive(kIllustration));
    ports_.List = {"COM1", "COM2"};
  }
  // The log's entries without their time stamps.
  std::string Entries() const { return StripStamps(Log()); }
};

}  // namespace talonex::testing
