#include "ui/win32/wine_host.h"

#include <gtest/gtest.h>

#include "ui/off_screen.h"

namespace punitama::win32 {
namespace {

struct Case {
  const char* layout;
  int loadPlace;
  int extent;
  int screenOrigin;
  int expected;
};

// 116 x 27 px is the smallest window Wine allows for a captioned one.
const Case kCases[] = {
    {"one monitor, left edge", -333, 116, 0, -115},
    {"one monitor, top edge", -333, 27, 0, -26},
    {"a monitor to the left, at -1920", OffScreenPlace(-333, 116, -1920), 116, -1920, -2035},
    {"a monitor above, at -1080", OffScreenPlace(-333, 27, -1080), 27, -1080, -1106},
    {"a window already reaching the screen is left alone", -100, 116, 0, -100},
    {"a place on the screen is left alone", 200, 116, -1920, 200},
};

TEST(WineShownPlace, KeepsExactlyOnePixelOnTheScreen) {
  for (const Case& c : kCases) {
    const int placed = WineShownPlace(c.loadPlace, c.extent, c.screenOrigin);
    EXPECT_EQ(placed, c.expected) << c.layout;
    if (c.loadPlace + c.extent <= c.screenOrigin) {
      // The window's last pixel is the screen's first: mapped, and no more of it inside.
      EXPECT_EQ(placed + c.extent - 1, c.screenOrigin) << c.layout;
    }
  }
}

}  // namespace
}  // namespace punitama::win32
