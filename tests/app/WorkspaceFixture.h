// The journal workspace's tests: the logic over the main window's parts with the illustrated
// archive as day1.bin in the test's folder, and the check that saves are refused.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MainFixture.h"

namespace talonex::testing {

class WorkspaceTest : public MainLogicTest {
 protected:
  void SetUp() override {
    MainLogicTest::SetUp();
    Create();
    WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  }

  using TSave = void (TJournalWorkspace::*)(const std::string&);
  static constexpr TSave Export = &TJournalWorkspace::ExportJournal;
  static constexpr TSave Save = &TJournalWorkspace::SaveJournal;
  static constexpr const char* kSource = "the file the journal was loaded from";
  struct TRefusal {
    std::string target;
    TSave save;
    std::string what;
  };
  // Each save is refused with the name and what the target is.
  void ExpectSavesRefused(const std::vector<TRefusal>& cases) {
    for (const TRefusal& c : cases) {
      SCOPED_TRACE(c.target);
      EXPECT_EQ(ErrorOf([&] { (logic_->Workspace().*c.save)(c.target); }),
                "Cannot create file \"" + c.target + "\". It is " + c.what + "; choose another name.");
    }
  }
};

}  // namespace talonex::testing
