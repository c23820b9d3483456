// The shipped icons, decoded from their bytes on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "expected_art.h"

namespace punitama::testing {
namespace {

// Lies outside 0..0xFFFFFF, so a clear pixel can't be confused with the black outline, whose value
// is 0.
constexpr std::int64_t kClear = -1;  // a transparent pixel

using Grid = std::array<std::array<std::int64_t, 32>, 32>;  // [y][x]: 0xRRGGBB or kClear

// A file that can't be opened gives an empty vector and no error, so callers check the size before
// they index into the bytes.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads from the highest address down, so the byte at `at` ends up lowest: A8 0C 00 00 gives
// 0x0CA8 = 3240. The caller must know that the bytes exist, and `bytes` may be at most 4 to fit
// the result.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

std::string IconPath(const std::string& stem) {
  return std::string(PUNITAMA_SOURCE_DIR) + "/assets/icons/" + stem + ".ico";
}

// k runs from 0 to 9: k / 2 is the request type and k % 2 the frame, 0 for large and 1 for small.
// Icon 7 is the small frame of type 3.
std::string EggIconStem(int k) { return "egg_icon_" + std::to_string(k); }

// Checks the byte layout and the opaque-or-transparent rule, then returns the pixels.
Grid DecodeIcon(const std::string& stem) {
  SCOPED_TRACE(stem);
  const std::vector<std::uint8_t> b = ReadFile(IconPath(stem));
  Grid grid{};
  EXPECT_EQ(b.size(), 3262u);
  // 3262 = 22 bytes of directory + 40 of bitmap header + 3072 of colour + 128 of mask. Every
  // offset below relies on that size, so another length stops here with an all-black grid.
  if (b.size() != 3262u) return grid;
  struct Field {
    const char* what;
    std::size_t at;
    int bytes;
    std::uint32_t value;
  };
  // The directory takes bytes 0 to 21 and the bitmap header starts at 22. The bitmap height is 64
  // for a 32-pixel icon because it counts the colour rows and the mask rows together.
  const Field fields[] = {
      {"reserved", 0, 2, 0},           {"type icon", 2, 2, 1},       {"image count", 4, 2, 1},
      {"entry width", 6, 1, 32},       {"entry height", 7, 1, 32},   {"entry colour count", 8, 1, 0},
      {"entry reserved", 9, 1, 0},     {"entry planes", 10, 2, 1},   {"entry bit count", 12, 2, 24},
      {"entry bytes", 14, 4, 3240},    {"entry offset", 18, 4, 22},  {"header size", 22, 4, 40},
      {"bitmap width", 26, 4, 32},     {"bitmap height", 30, 4, 64}, {"bitmap planes", 34, 2, 1},
      {"bitmap bit count", 36, 2, 24}, {"compression", 38, 4, 0},    {"palette used", 54, 4, 0},
  };
  for (const Field& f : fields) EXPECT_EQ(Le(b, f.at, f.bytes), f.value) << f.what;

  // A colour row is 32 * 3 = 96 bytes, already a multiple of four, so it has no padding. A mask
  // row is 32 bits, exactly 4 bytes.
  constexpr std::size_t kColour = 62;
  constexpr std::size_t kMask = kColour + 3072;
  for (int row = 0; row < 32; ++row) {
    const int y = 31 - row;  // bottom row first
    for (int x = 0; x < 32; ++x) {
      const std::size_t c = kColour + static_cast<std::size_t>(row) * 96 + static_cast<std::size_t>(x) * 3;
      // Colours are stored blue, green, red.
      const std::uint32_t rgb = (std::uint32_t{b[c + 2]} << 16) | (std::uint32_t{b[c + 1]} << 8) | b[c];
      // The leftmost pixel is the highest bit of its mask byte: x = 10 is in byte 1, shifted right
      // by 7 - 2 = 5.
      const bool masked =
          (b[kMask + static_cast<std::size_t>(row) * 4 + static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1;
      // Mask set with a colour would invert the screen under it.
      EXPECT_TRUE(!masked || rgb == 0) << "inverting pixel at " << x << "," << y;
      grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = masked ? kClear : std::int64_t{rgb};
    }
  }
  return grid;
}

std::int64_t At(const Grid& g, int x, int y) {
  return g[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
}

// The frame's pixels by the rules: kClear outside, 0 for outline, `fill` inside.
Grid ExpectedEgg(const EggFrame& frame, std::int64_t fill) {
  Grid grid;
  // The grid is declared without values, so this fill is what defines the cells outside the egg.
  for (auto& row : grid) row.fill(kClear);
  const int rows = static_cast<int>(frame.blockRowWidths.size());
  for (int b = 0; b < rows; ++b) {
    const int width = frame.blockRowWidths[static_cast<std::size_t>(b)];
    // A row of w blocks, each 2 by 2 pixels, covers columns 17 - w to 16 + w. The large frame's
    // widest row, 12 blocks, gives 5..28, and its 14 rows from row 3 end at row 30.
    for (int block = 0; block < width; ++block) {
      // The first and last rows are outline throughout; the rows between have it only in their two
      // end blocks.
      const bool outline = b == 0 || b == rows - 1 || block == 0 || block == width - 1;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          // Blocks centred on the axis between columns 16 and 17.
          grid[static_cast<std::size_t>(frame.top + 2 * b + dy)]
              [static_cast<std::size_t>(17 - width + 2 * block + dx)] = outline ? 0 : fill;
        }
      }
    }
  }
  return grid;
}

// The glyph files are not listed, since DecodeIcon accepts only a single 32-pixel image.
const std::vector<std::string> kAllIcons = {"emblem",     "egg_icon_0", "egg_icon_1", "egg_icon_2",
                                            "egg_icon_3", "egg_icon_4", "egg_icon_5", "egg_icon_6",
                                            "egg_icon_7", "egg_icon_8", "egg_icon_9"};

TEST(IconFiles, EveryIconHasTheSingleImageLayoutAndNoInvertingPixel) {
  // The checks are inside DecodeIcon, so the returned pixels can be dropped.
  for (const std::string& stem : kAllIcons) DecodeIcon(stem);
}

TEST(EggIcons, EachFrameHasItsSilhouetteOutlineAndFill) {
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE("EggIcon(" + std::to_string(k) + ")");
    const EggFrame& frame = k % 2 == 0 ? kLargeFrame : kSmallFrame;
    const Grid actual = DecodeIcon(EggIconStem(k));
    const Grid expected = ExpectedEgg(frame, kEggFills[static_cast<std::size_t>(k / 2)]);
    // The limits start past the opposite edges, so the first opaque pixel sets all four. They come
    // from the decoded pixels, which also ties the frame's stated edges to its row widths.
    int left = 32, right = -1, top = 32, bottom = -1;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        EXPECT_EQ(At(actual, x, y), At(expected, x, y)) << "pixel " << x << "," << y;
        if (At(actual, x, y) != kClear) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
        // Mirror image about the axis between columns 16 and 17.
        const std::int64_t mirror = 33 - x < 32 ? At(actual, 33 - x, y) : kClear;
        EXPECT_EQ(At(actual, x, y), mirror) << "asymmetric at " << x << "," << y;
      }
    }
    EXPECT_EQ(left, frame.left);
    EXPECT_EQ(right, frame.right);
    EXPECT_EQ(top, frame.top);
    // Both frames stand on row 30, so one literal serves for either.
    EXPECT_EQ(bottom, 30);
  }
}

// The two frames of one request type: same colours, different outline.
TEST(EggIcons, FramesOfOneTypeDifferInSilhouetteAlone) {
  for (int t = 0; t < 5; ++t) {
    SCOPED_TRACE("type " + std::to_string(t));
    const Grid large = DecodeIcon(EggIconStem(2 * t));
    const Grid small = DecodeIcon(EggIconStem(2 * t + 1));
    std::set<std::int64_t> largeColours, smallColours;
    int differing = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        largeColours.insert(At(large, x, y));
        smallColours.insert(At(small, x, y));
        differing += At(large, x, y) != At(small, x, y);
      }
    }
    // The sets must match exactly: an extra shade, such as a smoothed edge would bring, fails just
    // as a missing colour does.
    const std::set<std::int64_t> expected = {kClear, 0, kEggFills[static_cast<std::size_t>(t)]};
    EXPECT_EQ(largeColours, expected);
    EXPECT_EQ(smallColours, expected);
    EXPECT_GT(differing, 0);
  }
}

// One frame across request types: outline and ground alike, only the fill swapped.
TEST(EggIcons, TypesOfOneFrameDifferInFillAlone) {
  for (int f = 0; f < 2; ++f) {
    // With type 0 the icon number 2 * t + f is f itself.
    const Grid idle = DecodeIcon(EggIconStem(f));
    for (int t = 1; t < 5; ++t) {
      SCOPED_TRACE("frame " + std::to_string(f) + ", type " + std::to_string(t));
      const Grid other = DecodeIcon(EggIconStem(2 * t + f));
      for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
          const std::int64_t a = At(idle, x, y);
          const std::int64_t b = At(other, x, y);
          // The outline is 0 and the ground kClear, so in the idle icon white marks the fill and
          // nothing else.
          if (a == kEggFills[0]) {
            EXPECT_EQ(b, kEggFills[static_cast<std::size_t>(t)]) << x << "," << y;
          } else {
            EXPECT_EQ(b, a) << x << "," << y;
          }
        }
      }
    }
  }
}

// Sorts each pixel into plus, blue stroke or unchanged egg, comparing the last kind with egg icon
// 0. The collected blue pixels are then tested for place, thickness, connection and bend.
TEST(Emblem, IsTheIdleLargeEggWithARedPlusAndABlueBentStroke) {
  const Grid egg = DecodeIcon(EggIconStem(0));
  const Grid emblem = DecodeIcon("emblem");
  std::vector<std::pair<int, int>> blue;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const std::int64_t e = At(emblem, x, y);
      if (InPlus(x, y)) {
        EXPECT_EQ(e, kPlusRed) << "plus at " << x << "," << y;
        EXPECT_EQ(At(egg, x, y), kEggFills[0]) << "the plus lies on the fill";
      } else if (e == kStrokeBlue) {
        blue.emplace_back(x, y);
      } else {
        EXPECT_EQ(e, At(egg, x, y)) << "unexpected change at " << x << "," << y;
      }
    }
  }
  // Must be fatal, because blue.front() is read below.
  ASSERT_FALSE(blue.empty());
  // Answers whether a neighbour is blue. Coordinates off the icon are just not found, so the
  // searches below need no range checks.
  std::set<std::pair<int, int>> stroke(blue.begin(), blue.end());
  int left = 32, right = -1, top = 32, bottom = -1;
  for (auto [x, y] : blue) {
    // On the white fill, below and left of the plus, in the lower left half of the egg.
    EXPECT_EQ(At(egg, x, y), kEggFills[0]) << x << "," << y;
    // Row 16 is the last row of the plus, and column 16 the last one left of the egg's axis.
    EXPECT_GT(y, 16) << x << "," << y;
    EXPECT_LE(x, 16) << x << "," << y;
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
    // 2 to 3 pixels thick: the shorter of the two runs through each pixel.
    auto run = [&](int dx, int dy) {
      int n = 1;
      for (int s = 1; stroke.count({x + s * dx, y + s * dy}) != 0; ++s) ++n;
      for (int s = 1; stroke.count({x - s * dx, y - s * dy}) != 0; ++s) ++n;
      return n;
    };
    // Where the stroke runs downwards its horizontal run is the short one, and where it runs
    // across, the vertical: runs of 2 and 7 give a thickness of 2.
    const int thickness = std::min(run(1, 0), run(0, 1));
    EXPECT_GE(thickness, 2) << x << "," << y;
    EXPECT_LE(thickness, 3) << x << "," << y;
  }
  // One piece.
  std::set<std::pair<int, int>> reached{blue.front()};
  std::vector<std::pair<int, int>> todo{blue.front()};
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        // Pixels that touch only at a corner count as joined. The insert succeeds once per pixel,
        // so none is queued twice and the loop ends.
        if (stroke.count({x + dx, y + dy}) != 0 && reached.insert({x + dx, y + dy}).second) {
          todo.emplace_back(x + dx, y + dy);
        }
      }
    }
  }
  EXPECT_EQ(reached.size(), stroke.size()) << "the stroke is in pieces";
  // Bent: it spans both ways yet fills little of its bounding box, unlike a bar or a blob.
  const int boxWidth = right - left + 1;
  const int boxHeight = bottom - top + 1;
  EXPECT_GE(boxWidth, 5);
  EXPECT_GE(boxHeight, 5);
  // In a box of 5 by 5 = 25 pixels the stroke may have at most 12.
  EXPECT_LT(static_cast<int>(stroke.size()) * 2, boxWidth * boxHeight);
  // And not straight: some pixel lies well off the line through its two ends.
  std::pair<int, int> a = blue.front(), b = blue.front();
  // Tries every pair and keeps the two pixels farthest apart as the ends. Squared distances order
  // the pairs the same way and stay in integers.
  for (auto p : blue) {
    for (auto q : blue) {
      auto d2 = [](auto u, auto v) {
        return (u.first - v.first) * (u.first - v.first) + (u.second - v.second) * (u.second - v.second);
      };
      if (d2(p, q) > d2(a, b)) a = p, b = q;
    }
  }
  double farthest = 0;
  const double length = std::hypot(b.first - a.first, b.second - a.second);
  for (auto [x, y] : blue) {
    // The cross product divided by the length is the distance from the line. With ends (0,0) and
    // (6,8) the length is 10, and the point (6,0) gives |-48| / 10 = 4.8 pixels.
    const double cross = (b.first - a.first) * (y - a.second) - (b.second - a.second) * (x - a.first);
    farthest = std::max(farthest, std::abs(cross) / length);
  }
  EXPECT_GT(farthest, 2.5) << "the stroke is straight";
}

// The command glyphs: one file each, holding the taskbar's five sizes of one
// round badge (100 to 200 % in steps of 25), each size laid out like the
// egg icons and drawn on its own.
TEST(GlyphFiles, EachHoldsFiveRoundSizesWithoutInvertingPixels) {
  const char* const stems[] = {"glyph_warm", "glyph_water", "glyph_walk", "glyph_sing", "glyph_stroke"};
  const std::uint32_t sizes[] = {16, 20, 24, 28, 32};
  std::set<std::vector<std::int64_t>> distinct;
  for (const char* stem : stems) {
    SCOPED_TRACE(stem);
    const std::vector<std::uint8_t> b = ReadFile(IconPath(stem));
    // The directory, 6 + 5 * 16 = 86 bytes, must be there before its entries are read.
    ASSERT_GE(b.size(), 6u + 5 * 16);
    EXPECT_EQ(Le(b, 0, 2), 0u);
    EXPECT_EQ(Le(b, 2, 2), 1u);
    ASSERT_EQ(Le(b, 4, 2), 5u);
    // Grows by each image's size, so the images must follow one another without gaps in the order
    // of `sizes`, and the last must end at the end of the file.
    std::size_t expectedOffset = 6 + 5 * 16;
    for (std::size_t e = 0; e < 5; ++e) {
      const std::uint32_t n = sizes[e];
      SCOPED_TRACE(n);
      const std::size_t entry = 6 + 16 * e;
      // Rows padded to whole 32-bit words.
      const std::size_t colourRow = (n * 24 + 31) / 32 * 4;
      const std::size_t maskRow = (n + 31) / 32 * 4;
      // For n = 20 a colour row is 60 bytes and a mask row 4, since 20 bits fill up to 32, so the
      // image takes 40 + 20 * 64 = 1320 bytes.
      const std::size_t bytes = 40 + n * (colourRow + maskRow);
      EXPECT_EQ(b[entry], n);
      EXPECT_EQ(b[entry + 1], n);
      EXPECT_EQ(Le(b, entry + 6, 2), 24u);
      EXPECT_EQ(Le(b, entry + 8, 4), bytes);
      const std::size_t at = Le(b, entry + 12, 4);
      EXPECT_EQ(at, expectedOffset);
      expectedOffset += bytes;
      // Fatal, because the pixel reads below rely on the whole image being inside the file.
      ASSERT_LE(at + bytes, b.size());
      EXPECT_EQ(Le(b, at + 4, 4), n);
      EXPECT_EQ(Le(b, at + 8, 4), 2 * n);
      EXPECT_EQ(Le(b, at + 14, 2), 24u);
      std::vector<std::int64_t> pixels;
      for (std::size_t row = 0; row < n; ++row) {
        for (std::size_t x = 0; x < n; ++x) {
          const std::size_t c = at + 40 + row * colourRow + x * 3;
          const std::uint32_t rgb = (std::uint32_t{b[c + 2]} << 16) | (std::uint32_t{b[c + 1]} << 8) | b[c];
          const bool masked = (b[at + 40 + n * colourRow + row * maskRow + x / 8] >> (7 - x % 8)) & 1;
          EXPECT_TRUE(!masked || rgb == 0) << "inverting pixel at " << x << "," << n - 1 - row;
          pixels.push_back(masked ? kClear : std::int64_t{rgb});
        }
      }
      // Round: the corners clear, the middle and the edge midpoints opaque.
      const auto px = [&](std::size_t x, std::size_t y) { return pixels[(n - 1 - y) * n + x]; };
      EXPECT_EQ(px(0, 0), kClear);
      EXPECT_EQ(px(n - 1, n - 1), kClear);
      EXPECT_NE(px(n / 2, n / 2), kClear);
      EXPECT_NE(px(0, n / 2), kClear);
      EXPECT_NE(px(n / 2, 0), kClear);
      distinct.insert(pixels);
    }
    EXPECT_EQ(expectedOffset, b.size());
  }
  // Five stems times five sizes. The set drops repeats, so two glyphs alike at one size would
  // leave 24.
  EXPECT_EQ(distinct.size(), 25u) << "two glyphs or two sizes are the same image";
}

}  // namespace
}  // namespace punitama::testing
