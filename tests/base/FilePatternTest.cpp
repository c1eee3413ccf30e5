/*
 * Checks how a file name is matched against a pattern, how names are ordered, and how a folder,
 * pattern or plain name becomes a list of files. The naming rules are passed in as values, so both
 * sets are tried on whichever system runs the tests. The first two tests work on strings alone,
 * while the ExpandFileNamesTest ones fill a real folder first and compare whole lists, order
 * included, or the error text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Exception.h"
#include "FilePattern.h"
#include "TempDirFixture.h"

namespace talonex {
namespace {

constexpr TFileNameRules kPosix{.IgnoreCase = false, .LeadingDotHidden = true};
constexpr TFileNameRules kWindows{.IgnoreCase = true, .LeadingDotHidden = false};

// The pattern must cover the whole name. For "abcabd" and "*ab?", a * that takes nothing lets ab?
// fit "abc" but leaves "abd" over; only once the * takes "abc" does the rest fit.
TEST(FilePattern, MatchesByEachSystemsRules) {
  struct Case {
    const char* name;
    const char* pattern;
    bool posix, windows;
  } cases[] = {
      {"40117723-2024-06-01.bin", "40117723-2024-06-*.bin", true, true},
      {"40117723-2024-07-01.bin", "40117723-2024-06-*.bin", false, false},
      {"day1.bin", "day?.bin", true, true},
      {"day10.bin", "day?.bin", false, false},
      {"day.bin", "day*.bin", true, true},  // * also stands for nothing
      {"day1.bin.bak", "*.bin", false, false},
      {"a.b.bin", "*.bin", true, true},
      {"abcabd", "*ab?", true, true},  // a * that must give back what it took
      {"aaa", "a*a*a*a", false, false},
      {"DAY1.BIN", "day*.bin", false, true},
      {"ДЕН1.bin", "ден?.bin", false, true},
      {"ден1.bin", "ден?.bin", true, true},  // ? is one character, not one byte
      {".day1.bin", "*.bin", false, true},
      {".day1.bin", ".*.bin", true, true},
      {"day1.bin", "", false, false},
      {"", "*", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
    EXPECT_EQ(MatchesPattern(c.name, c.pattern, kPosix), c.posix);
    EXPECT_EQ(MatchesPattern(c.name, c.pattern, kWindows), c.windows);
  }
}

// Digits compare as characters, so day10 comes before day2. Without case DAY1.bin and day1.bin are
// equal, and std::sort promises no order for equal names, so their fixed places count on
// NameBefore breaking the tie by bytes ('D' is below 'd').
TEST(FilePattern, NameOrderIsByteOrderWithoutCaseOnWindows) {
  std::vector<std::string> names{"day2.bin", "Day3.bin", "day10.bin", "DAY1.bin", "day1.bin", "ден.bin", "Zed.bin"};
  auto sorted = [&](const TFileNameRules& rules) {
    std::vector<std::string> copy = names;
    std::sort(copy.begin(), copy.end(), [&](const std::string& a, const std::string& b) { return NameBefore(a, b, rules); });
    return copy;
  };
  EXPECT_EQ(sorted(kPosix),
            (std::vector<std::string>{"DAY1.bin", "Day3.bin", "Zed.bin", "day1.bin", "day10.bin", "day2.bin", "ден.bin"}));
  EXPECT_EQ(sorted(kWindows),
            (std::vector<std::string>{"DAY1.bin", "day1.bin", "day10.bin", "day2.bin", "Day3.bin", "Zed.bin", "ден.bin"}));
}

class ExpandFileNamesTest : public TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    for (const char* name : {"day2.bin", "day1.bin", "DAY3.BIN", "notes.txt", ".hidden.bin", "day*.bin"})
      testing::WriteFile(Path(name), "x");
    fs::create_directory(dir_ / "day4.bin");  // a folder is no match
  }
  std::string Dir() const { return testing::Utf8FromPath(dir_); }
  // Expanding a folder joins names with the system's own separator; the pattern cases spell out
  // "/" instead, because the folder part comes back as given.
  std::string In(const std::string& name) const {
    return Dir() + static_cast<char>(fs::path::preferred_separator) + name;
  }
  // Gives an empty string when nothing is thrown, which then fails the comparison with the
  // expected message.
  static std::string ErrorOf(const std::string& name) {
    try {
      ExpandFileNames(name, ".bin", kPosix);
    } catch (const EFOpenError& e) {
      return e.Message();
    }
    return "";
  }
};

// With kPosix a bare folder still yields DAY3.BIN, though the pattern day?.bin leaves it out: the
// extension given for folders is matched without case. A missing name without wildcards comes back
// unchanged, not as an error.
TEST_F(ExpandFileNamesTest, FolderPatternOrLiteralName) {
  const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
  // Windows has no names with wildcards: there the literal case has nothing to find.
  const bool star = fs::exists(dir_ / "day*.bin");
  // Puts the file named with a star at its sorted place, where the system could create it: '*' is
  // below '1', so it stands just before day1.bin.
  auto with = [&](std::vector<std::string> files, const std::string& starName, size_t at) {
    if (star) files.insert(files.begin() + static_cast<std::ptrdiff_t>(at), starName);
    return files;
  };
  struct Case {
    const char* title;
    std::string name;
    TFileNameRules rules;
    std::vector<std::string> files;
  } cases[] = {
      {"FolderGivesItsJournalsInNameOrder", Dir(), kPosix, with({In("DAY3.BIN"), In("day1.bin"), In("day2.bin")}, In("day*.bin"), 1)},
      {"FolderWithItsSeparator", Dir() + sep, kPosix, with({In("DAY3.BIN"), In("day1.bin"), In("day2.bin")}, In("day*.bin"), 1)},
      {"FolderOnWindows", Dir(), kWindows,
       with({In(".hidden.bin"), In("day1.bin"), In("day2.bin"), In("DAY3.BIN")}, In("day*.bin"), 1)},
      {"PatternKeepsTheFolderAsGiven", Dir() + "/./day?.bin", kPosix,
       with({Dir() + "/./day1.bin", Dir() + "/./day2.bin"}, Dir() + "/./day*.bin", 0)},
      {"PatternWithoutCaseOnWindows", Dir() + "/day?.bin", kWindows,
       with({Dir() + "/day1.bin", Dir() + "/day2.bin", Dir() + "/DAY3.BIN"}, Dir() + "/day*.bin", 0)},
      {"ExistingNameIsLiteral", Dir() + "/day*.bin", kPosix, star ? std::vector<std::string>{Dir() + "/day*.bin"}
                                                                 : std::vector<std::string>{Dir() + "/day1.bin", Dir() + "/day2.bin"}},
      {"MissingNameWithoutWildcards", Dir() + "/day9.bin", kPosix, {Dir() + "/day9.bin"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(ExpandFileNames(c.name, ".bin", c.rules), c.files);
  }
}

TEST_F(ExpandFileNamesTest, NoMatchNamesThePattern) {
  fs::create_directory(dir_ / "empty");
  const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
  EXPECT_EQ(ErrorOf(Dir() + "/x*.bin"), "No file matches \"" + Dir() + "/x*.bin\".");
  EXPECT_EQ(ErrorOf(Dir() + "/gone/*.bin"), "No file matches \"" + Dir() + "/gone/*.bin\".");
  EXPECT_EQ(ErrorOf(Dir() + "/notes.txt/*.bin"), "No file matches \"" + Dir() + "/notes.txt/*.bin\".");
  // A bare folder is reported as the pattern it stands for, with separator and "*.bin" added.
  EXPECT_EQ(ErrorOf(In("empty")), "No file matches \"" + In("empty") + sep + "*.bin\".");
}

}  // namespace
}  // namespace talonex
