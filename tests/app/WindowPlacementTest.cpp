// Where a window lands at its start: a first size that fits the screen, a remembered place pulled onto
// a screen that exists, and a place kept in a screen's pixels grown or shrunk with its scale since.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "WindowPlacement.h"

namespace talonex {

void PrintTo(const TScreenRect& r, std::ostream* os) {
  *os << "(" << r.Left << ", " << r.Top << ") " << r.Width << "x" << r.Height;
}

namespace {

const TScreenRect kLaptop{0, 0, 1280, 800};
// 1280x800 at a scale factor of 2, a panel of 24 device pixels at the top.
const TScreenRect kLaptopAtScale2{0, 12, 640, 388};
const TScreenRect kRightMonitor{1280, 0, 1920, 1080};

struct TPlacementCase {
  const char* name;
  TScreenRect remembered;  // outer rectangle; empty: the first start
  std::vector<TScreenRect> areas;
  TScreenRect expected;
};

void PrintTo(const TPlacementCase& c, std::ostream* os) { *os << c.name; }

class WindowPlacement : public ::testing::TestWithParam<TPlacementCase> {};

TEST_P(WindowPlacement, LandsWhollyOnAScreenThatExists) {
  const TPlacementCase& c = GetParam();
  TScreenRect placed = c.remembered.Empty() ? FirstWindowRect({796, 556}, {300, 200}, c.areas.front())
                                            : PulledOntoScreens(c.remembered, c.areas);
  EXPECT_EQ(placed, c.expected);
  bool inside = false;
  for (const TScreenRect& area : c.areas) inside = inside || area.Contains(placed);
  EXPECT_TRUE(inside);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPlacement,
    ::testing::Values(
        TPlacementCase{"FirstStartCentredOnALargeScreen", {}, {kLaptop}, {242, 122, 796, 556}},
        TPlacementCase{"FirstStartAtScale2FillsTheFreeArea", {}, {kLaptopAtScale2}, kLaptopAtScale2},
        TPlacementCase{"FirstStartNeverBelowTheMinimumWhereItFits", {}, {{0, 0, 320, 150}}, {0, 0, 320, 150}},
        TPlacementCase{"RememberedOnAScreenStaysWhereItWas", {100, 50, 700, 500}, {kLaptop}, {100, 50, 700, 500}},
        TPlacementCase{"RememberedOnAnUnpluggedMonitorComesToThePrimary", {1500, 100, 700, 500}, {kLaptop},
                       {290, 150, 700, 500}},
        TPlacementCase{"RememberedOnTheOtherMonitorStaysThere", {1500, 100, 700, 500}, {kLaptop, kRightMonitor},
                       {1500, 100, 700, 500}},
        TPlacementCase{"HangingOffTheTopAndLeftIsMovedIn", {-156, -156, 700, 500}, {kLaptop}, {0, 0, 700, 500}},
        TPlacementCase{"LargerThanTheScreenNowIsShrunkToIt", {-156, -156, 1592, 1112}, {kLaptopAtScale2},
                       kLaptopAtScale2},
        TPlacementCase{"AcrossTwoScreensGoesToTheOneItMostlyCovers", {1000, 100, 700, 500},
                       {kLaptop, kRightMonitor}, {1280, 100, 700, 500}}),
    [](const auto& p) { return std::string(p.param.name); });

// A place kept in the screen's pixels (the Windows window) at the dots per inch of then.
struct TKeptCase {
  const char* name;
  TKeptPlace kept;
  int dpiNow;
  std::vector<TScreenRect> areas;
  std::optional<TScreenRect> expected;
};

void PrintTo(const TKeptCase& c, std::ostream* os) { *os << c.name; }

class KeptPlace : public ::testing::TestWithParam<TKeptCase> {};

TEST_P(KeptPlace, KeepsItsSizeAtTheScaleOfNow) {
  const TKeptCase& c = GetParam();
  EXPECT_EQ(RestoredRect(c.kept, c.dpiNow, c.areas), c.expected);
}

const TScreenRect kFullHd{0, 0, 1920, 1040};

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptPlace,
    ::testing::Values(
        TKeptCase{"SameScaleSamePlace", {{100, 50, 796, 556}, 96}, 96, {kFullHd}, TScreenRect{100, 50, 796, 556}},
        // Kept at 100 %, started at 150 %: as big on the screen as it was, the corner where it was.
        TKeptCase{"KeptAt96StartedAt144GrowsByHalf", {{100, 50, 796, 556}, 96}, 144, {kFullHd},
                  TScreenRect{100, 50, 1194, 834}},
        TKeptCase{"KeptAt144StartedAt96ShrinksByAThird", {{100, 50, 1194, 834}, 144}, 96, {kFullHd},
                  TScreenRect{100, 50, 796, 556}},
        // A file of a version that kept pixels alone: they were pixels at 96 dpi.
        TKeptCase{"AnOldFileCountsAs96", {{100, 50, 796, 556}}, 120, {kFullHd}, TScreenRect{100, 50, 995, 695}},
        // Grown past the screen: shrunk to it and moved in.
        TKeptCase{"GrownPastTheScreenIsShrunkToIt", {{1000, 500, 900, 600}, 96}, 192, {kFullHd},
                  TScreenRect{120, 0, 1800, 1040}},
        TKeptCase{"ADamagedDpiCountsAs96", {{100, 50, 796, 556}, 0}, 144, {kFullHd}, TScreenRect{100, 50, 1194, 834}},
        TKeptCase{"AnAbsurdDpiCountsAs96", {{100, 50, 796, 556}, 1000000}, 96, {kFullHd},
                  TScreenRect{100, 50, 796, 556}},
        TKeptCase{"AbsurdCoordinatesComeOntoTheScreen", {{2000000000, -2000000000, 2000000000, 700}, 96}, 96,
                  {kFullHd}, TScreenRect{0, 170, 1920, 700}},
        TKeptCase{"NothingKept", {}, 96, {kFullHd}, std::nullopt},
        TKeptCase{"TooSmallToBeAPlace", {{100, 50, 100, 556}, 96}, 192, {kFullHd}, std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace talonex
