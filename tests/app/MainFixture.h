// The main window's logic on a memory view and memory lists, with the program's path (and so its
// settings file and log) in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "ArchiveBuilder.h"
#include "Exception.h"
#include "LogFile.h"
#include "Main.h"
#include "MemoryRichView.h"
#include "Platform.h"
#include "TempDir.h"
#include "UserFolders.h"

namespace talonex::testing {

// The illustration of the receipt text format: its archive and its export, byte for byte.
inline const char kIllustration[] =
    "header  ArchiveNo=7 EcrId=123\n"
    "receipt ZReportNo=15 EcrLogNo=1 OperatorNo=2 DecPoint=2 BonNo=34 DocNo=56\n"
    "sale    Code=12 Name=BREAD St=1 Vat=2 Group=1 Price=1.20 Quantity=2\n"
    "discount IsDiscount=1 TotalSum=2.40 Value=10.00\n"
    "payment NotLast=0 PayType=0 Date=14.12.2005 Time=10:15 TotalSum=2.16 EnteredSum=5.00\n";
inline const char kIllustrationRcp[] =
    "10;0;7;123;\r\n"
    "20;15;0;1;2;2;34;56;\r\n"
    "30;12;BREAD;1;2;1;1.20;2.000;\r\n"
    "40;0;1;0;2.40;10.00;\r\n"
    "50;0;0;1412051015;0.00;0.00;2.16;5.00;\r\n";

inline std::string Archive(const char* description) {
  std::vector<uint8_t> bytes = BuildArchive(description);
  return std::string(bytes.begin(), bytes.end());
}

// The archive header that starts a large archive, and one receipt of 32 records (1 KiB: a receipt
// header, 30 sales, a payment) that is repeated after it.
inline std::string LargeArchiveHeader() {
  return Archive("header ArchiveNo=7 EcrId=123\n");
}
inline std::string LargeArchiveReceipt() {
  std::string receipt = "receipt ZReportNo=15 EcrLogNo=1 OperatorNo=2 DecPoint=2 BonNo=34 DocNo=56\n";
  for (int i = 0; i < 30; ++i)
    receipt +=
        "sale Code=" + std::to_string(100 + i) + " Name=BREAD St=1 Vat=2 Group=1 Price=1.20 Quantity=2\n";
  receipt += "payment NotLast=0 PayType=0 Date=14.12.2005 Time=10:15 TotalSum=72.00 EnteredSum=100.00\n";
  std::string header = LargeArchiveHeader();
  return Archive(("header ArchiveNo=7 EcrId=123\n" + receipt).c_str()).substr(header.size());
}

// Runs f and gives the message of the error it raises ("" when none).
template <class F>
std::string ErrorOf(F f) {
  try {
    f();
  } catch (const std::exception& e) {
    return ExceptionMessage(e);
  }
  return "";
}

class TFakePorts : public TPortListProvider {
 public:
  std::vector<std::string> List;
  std::map<std::string, std::string> Descriptions;
  std::vector<std::string> Ports() override { return List; }
  std::string Description(const std::string& port) override {
    auto found = Descriptions.find(port);
    return found == Descriptions.end() ? "" : found->second;
  }
};

class TFakeHost : public TMainHost {
 public:
  std::string Title;
  bool Terminated = false;
  std::vector<std::string> Errors;
  void SetTitle(const std::string& title) override { Title = title; }
  void Terminate() override { Terminated = true; }
  void ShowError(const std::string& message) override { Errors.push_back(message); }
};

class MainLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ProgramFileName();
    SetProgramFileName(dir_ / "talonex");
    InitLogModule();
  }
  void TearDown() override {
    logic_.reset();
    DoneLogModule();
    SetProgramFileName(saved_);
  }

  // A logic with the given command line, created (FormCreate has run).
  TMainLogic& Create(std::vector<std::string> args = {}) {
    params_.ParseCommandLine(args);
    logic_ = std::make_unique<TMainLogic>(view_, speeds_, portList_, ports_, host_, params_);
    logic_->FormCreate();
    return *logic_;
  }
  // The shut-down sequence; the settings file is then written.
  void Destroy() { logic_->FormDestroy(); }

  std::string Ini() const { return ReadFile(dir_ / "talonex.INI"); }
  std::string Log() const { return ReadFile(dir_ / "talonex.log"); }

  TTempDir dir_;
  // The user's folders stay out of the real home, in one place per build that outlives every test:
  // Qt keeps the folder it first saw for the rest of the process and writes its own settings there at
  // the end, after a test's temporary folder is gone. A test of the user's folders points them at its
  // own folder.
  TUserFolders userFolders_{TALONEX_BINARY_DIR "/test-home/config", TALONEX_BINARY_DIR "/test-home/state"};
  std::string saved_;
  TMemoryRichView view_;
  TMemorySettingList speeds_, portList_;
  TFakePorts ports_;
  TFakeHost host_;
  TParamList params_;
  std::unique_ptr<TMainLogic> logic_;
};

}  // namespace talonex::testing
