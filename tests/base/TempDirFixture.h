// The base tests' fixture: a folder of its own for each test under the build folder, removed
// afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "TestFiles.h"

namespace talonex {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(TALONEX_BINARY_DIR) / "test-tmp" /
           (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const {
    return testing::Utf8FromPath(dir_ / testing::PathFromUtf8(name));
  }
  size_t FilesInDir() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }
  fs::path dir_;
};

using AtomicFile = TempDir;

}  // namespace talonex
