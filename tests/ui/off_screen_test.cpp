#include "ui/off_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace punitama {
namespace {

struct Case {
  const char* layout;
  int wanted;
  int extent;
  int screenOrigin;
  int expected;
};

// -333 px is Load's -5000 twips; 30 px a shrunken window's caption height.
const Case kCases[] = {
    {"one monitor: -5000 twips is already off-screen", -333, 30, 0, -333},
    {"one monitor, a window larger than the distance", -333, 400, 0, -500},
    {"a monitor to the left, at -1920", -333, 120, -1920, -2140},
    {"a monitor above, at -1080", -333, 30, -1080, -1210},
    {"a monitor at -200, the window would overlap it", -333, 150, -200, -450},
    {"a monitor far beyond, the window already clear of it", -5000, 30, -1920, -5000},
    {"a place on the screen is left alone", 200, 30, -1920, 200},
    {"zero is left alone", 0, 30, -1920, 0},
};

TEST(OffScreenPlace, KeepsTheWindowOutsideEveryMonitor) {
  for (const Case& c : kCases) {
    const int placed = OffScreenPlace(c.wanted, c.extent, c.screenOrigin);
    EXPECT_EQ(placed, c.expected) << c.layout;
    // Whatever was asked to go off-screen ends wholly before every monitor.
    if (c.wanted < 0) {
      EXPECT_LE(placed + c.extent, std::min(0, c.screenOrigin)) << c.layout;
    }
  }
}

}  // namespace
}  // namespace punitama
