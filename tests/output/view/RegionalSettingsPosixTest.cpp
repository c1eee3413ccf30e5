// The regional settings read from POSIX locales.
#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <string>

#include "ChildProcess.h"
#include "RegionalSettings.h"
#include "TestFiles.h"

namespace talonex {
namespace {

TEST(RegionalSettings, CLocaleAndMissingLocale) {
  TRegionalSettings c = TRegionalSettings::FromLocale("C");
  EXPECT_EQ(c.DecimalSeparator, '.');
  EXPECT_EQ(c.ShortDateFormat, "%m/%d/%y");
  EXPECT_EQ(c.LongTimeFormat, "%H:%M:%S");
  TRegionalSettings none = TRegionalSettings::FromLocale("xx_NOWHERE.UTF-8");
  EXPECT_EQ(none.DecimalSeparator, '.');
  EXPECT_EQ(none.ShortDateFormat, "%m/%d/%y");
}

// A locale with a decimal comma: an installed one, or else de_DE compiled by localedef into a folder
// of the test, which LOCPATH then names in a child (the machine needs no generated locales for this).
TEST(RegionalSettings, CommaLocale) {
  auto installed = [](const char* name) {
    locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (loc) freelocale(loc);
    return loc != nullptr;
  };
  for (const char* name : {"de_DE.UTF-8", "bg_BG.UTF-8", "ru_RU.UTF-8", "fr_FR.UTF-8"}) {
    if (!installed(name)) continue;
    EXPECT_EQ(TRegionalSettings::FromLocale(name).DecimalSeparator, ',') << name;
    return;
  }
  testing::TTempDir dir;
  std::string command = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8") + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0)
    GTEST_SKIP() << "no locale with a decimal comma is installed, and localedef cannot make one";
  // In a child: glibc keeps what it reads through LOCPATH for the process's life, which the leak
  // checker of the sanitizer build would take for a leak.
  std::string seen = testing::InChild([&] {
    ::setenv("LOCPATH", dir.Path().c_str(), 1);
    TRegionalSettings de = TRegionalSettings::FromLocale("de_DE.UTF-8");
    return std::string(1, de.DecimalSeparator) + " " + de.ShortDateFormat;
  });
  EXPECT_EQ(seen, ", %d.%m.%Y");
}

TEST(RegionalSettings, ReadingTheUserLocaleLeavesTheProcessLocaleAlone) {
  std::string before = setlocale(LC_ALL, nullptr);
  TRegionalSettings::FromLocale("");
  EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
}

}  // namespace
}  // namespace talonex
