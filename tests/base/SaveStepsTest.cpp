// The save routine when one of its steps fails at the system (a full disk, a network share that drops,
// a stick pulled out), or when its owner gives it up (an export that fails): the target keeps what it
// had, no temporary file stays beside it, and the error names the target and the system's reason.
// Each case with the temporary file that the system removes by itself, and with the named one of the
// file systems that have no such file (network shares, some USB sticks).
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "Exception.h"
#include "ReadFile.h"
#include "SaveFile.h"
#include "SystemTexts.h"
#include "TempDirFixture.h"

namespace talonex {
namespace {

enum class TStep { None, Write, Sync, Close, Rename };

const char* StepName(TStep step) {
  switch (step) {
    case TStep::None:
      return "Abandoned";
    case TStep::Write:
      return "Write";
    case TStep::Sync:
      return "Sync";
    case TStep::Close:
      return "Close";
    case TStep::Rename:
      return "Rename";
  }
  return "";
}

// ctest names the step, not its number.
void PrintTo(TStep step, std::ostream* os) {
  *os << StepName(step);
}

// While it lives, the step fails with an input/output error (the handle of a failing close is gone
// all the same), and the calls that reached it are counted.
class TFailingStep {
 public:
  explicit TFailingStep(TStep step) : saved_(SaveSteps()) {
    calls_ = 0;
    real_ = saved_;
    TSaveSteps& steps = SaveSteps();
    switch (step) {
      case TStep::None:
        break;
      case TStep::Write:
        steps.Write = [](TSaveFile::TImpl&, const char*, size_t, size_t&) { return Fail(); };
        break;
      case TStep::Sync:
        steps.Sync = [](TSaveFile::TImpl&) { return Fail(); };
        break;
      case TStep::Close:
        steps.Close = [](TSaveFile::TImpl& impl) {
          real_.Close(impl);
          return Fail();
        };
        break;
      case TStep::Rename:
        steps.Rename = [](TSaveFile::TImpl&) { return Fail(); };
        break;
    }
  }
  ~TFailingStep() { SaveSteps() = saved_; }
  TFailingStep(const TFailingStep&) = delete;
  TFailingStep& operator=(const TFailingStep&) = delete;
  static int Calls() { return calls_; }

 private:
  static int Fail() {
    ++calls_;
    return testing::InjectedIoError();
  }
  TSaveSteps saved_;
  static inline TSaveSteps real_{};
  static inline int calls_ = 0;
};

class SaveStepFails : public TempDir, public ::testing::WithParamInterface<std::tuple<TStep, bool>> {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    SetUnnamedTemporaryFiles(std::get<1>(GetParam()));
  }
  void TearDown() override {
    SetUnnamedTemporaryFiles(true);
    TempDir::TearDown();
  }
  // A save of more than the routine's buffer holds, failing at the step or given up before its commit.
  std::string Save(const std::string& name) {
    TStep step = std::get<0>(GetParam());
    TFailingStep failing(step);
    try {
      TSaveFile file(name);
      file.Write(std::string(3 << 20, 'n'));
      if (step != TStep::None) file.Commit();
    } catch (const EFCreateError& e) {
      EXPECT_EQ(TFailingStep::Calls(), 1);
      return e.Message();
    }
    return "";
  }
};

TEST_P(SaveStepFails, KeepsTheTargetAndLeavesNoTemporaryFile) {
  const std::string reason = std::get<0>(GetParam()) == TStep::None ? "" : "\". " + testing::IoErrorReason();
  const std::string target = Path("day.rcp");
  WriteFileAtomic(target, std::string_view("the earlier file"));
  EXPECT_EQ(Save(target), reason.empty() ? "" : "Cannot create file \"" + target + reason);
  std::vector<uint8_t> kept = ReadWholeFile(target);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "the earlier file");
  EXPECT_EQ(FilesInDir(), 1u);

  // A new name: no file at all.
  const std::string fresh = Path("new.rcp");
  EXPECT_EQ(Save(fresh), reason.empty() ? "" : "Cannot create file \"" + fresh + reason);
  EXPECT_EQ(FilesInDir(), 1u);

  // And the routine, given back its steps, saves there as ever.
  WriteFileAtomic(fresh, std::string_view("saved"));
  std::vector<uint8_t> saved = ReadWholeFile(fresh);
  EXPECT_EQ(std::string(saved.begin(), saved.end()), "saved");
  EXPECT_EQ(FilesInDir(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Steps, SaveStepFails,
                         ::testing::Combine(::testing::Values(TStep::None, TStep::Write, TStep::Sync,
                                                              TStep::Close, TStep::Rename),
                                            ::testing::Bool()),
                         [](const auto& p) {
                           return std::string(StepName(std::get<0>(p.param))) +
                                  (std::get<1>(p.param) ? "_UnnamedTemporaryFile" : "_NamedTemporaryFile");
                         });

}  // namespace
}  // namespace talonex
