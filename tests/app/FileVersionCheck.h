// What a file without a readable version gives: zeros, "v0.0.0.0" and the title "Talonex v0.0.0".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "uFileVersion.h"

namespace talonex::testing {

// Each case's bytes written to a file in `dir`, which then must give no version.
struct TNoVersionCase {
  const char* title;
  std::string bytes;
};

inline void ExpectNoVersion(const TTempDir& dir, const std::vector<TNoVersionCase>& cases) {
  for (const TNoVersionCase& c : cases) {
    SCOPED_TRACE(c.title);
    WriteFile(dir / "f", c.bytes);
    TrsFileVersion v;
    v.Major = 9;
    EXPECT_FALSE(v.ReadVersion(dir / "f"));
    EXPECT_EQ(v.Major, 0);
    EXPECT_EQ(GetVersionString(dir / "f"), "v0.0.0.0");
    EXPECT_EQ(ApplicationTitle(dir / "f"), "Talonex v0.0.0");
  }
}

}  // namespace talonex::testing
