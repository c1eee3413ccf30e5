// The regional settings read from POSIX locales.
#include <gtest/gtest.h>
#include <locale.h>

#include "RegionalSettings.h"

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

TEST(RegionalSettings, CommaLocaleWhereInstalled) {
  for (const char* name : {"de_DE.UTF-8", "bg_BG.UTF-8", "ru_RU.UTF-8", "fr_FR.UTF-8"}) {
    locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (!loc) continue;
    freelocale(loc);
    EXPECT_EQ(TRegionalSettings::FromLocale(name).DecimalSeparator, ',') << name;
    return;
  }
  GTEST_SKIP() << "no locale with a decimal comma is installed";
}

TEST(RegionalSettings, ReadingTheUserLocaleLeavesTheProcessLocaleAlone) {
  std::string before = setlocale(LC_ALL, nullptr);
  TRegionalSettings::FromLocale("");
  EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
}

}  // namespace
}  // namespace talonex
