#pragma once

// What the game's art must be, written out independently of the sources, so that a
// wrong source or a wrong data table fails here.
#include <array>
#include <cstdint>
#include <vector>

namespace punitama::testing {

// Fill colour of egg pair t (t = 0 idle, 1..4 request types).
inline constexpr std::array<std::uint32_t, 5> kEggFills = {0xFFFFFF, 0xFF3FAD, 0xE2FF00, 0x2AB300, 0x3FFFDF};

struct EggFrame {
  int left, right, top, bottom;  // pixel columns and rows, inclusive
  std::vector<int> blockRowWidths;
};

inline const EggFrame kLargeFrame{5, 28, 3, 30, {4, 6, 8, 10, 10, 12, 12, 12, 12, 12, 12, 10, 8, 6}};
inline const EggFrame kSmallFrame{9, 24, 9, 30, {2, 4, 6, 8, 8, 8, 8, 8, 8, 6, 4}};

struct PictureRule {
  int index;
  int paletteSize;
  std::uint32_t backdrop;
};

inline constexpr std::array<PictureRule, 20> kPictureRules = {{
    {0, 16, 0x8080C0},   {1, 256, 0x8080C0},  {2, 256, 0xC0E080},  {3, 8, 0xA6CAF0},    {4, 8, 0x8080C0},
    {5, 8, 0xFFFFFF},    {6, 8, 0xFFFFFF},    {7, 256, 0xA6CAF0},  {8, 256, 0x99FF9A},  {9, 8, 0x6060C0},
    {10, 256, 0x4000C0}, {11, 256, 0xFFFFFF}, {12, 256, 0x800000}, {13, 256, 0x008080}, {14, 256, 0xFFFFFF},
    {15, 2, 0xFFFFFF},   {16, 4, 0xFFFFFF},   {17, 4, 0xE080C0},   {18, 4, 0xA6CAF0},   {19, 8, 0x406000},
}};

inline constexpr std::uint32_t kPlusRed = 0xFF0049;
inline constexpr std::uint32_t kStrokeBlue = 0x0000FF;

// The plus sign of the emblem: rows 11..16, columns 18..23, arms 2 pixels thick.
inline bool InPlus(int x, int y) {
  return y >= 11 && y <= 16 && x >= 18 && x <= 23 && ((x == 20 || x == 21) || (y == 13 || y == 14));
}

// Pixels known without reading any file: (x, y, colour); -1 for transparent.
struct KnownPixel {
  int x, y;
  std::int64_t rgb;
};

// For egg icon k; the fill sample sits inside both frames.
inline std::vector<KnownPixel> KnownEggIconPixels(int k) {
  const std::int64_t fill = kEggFills[static_cast<std::size_t>(k / 2)];
  if (k % 2 == 0)
    return {{0, 0, -1}, {4, 17, -1}, {5, 17, 0}, {16, 3, 0}, {16, 20, fill}, {28, 14, 0}, {31, 31, -1}};
  return {{0, 0, -1}, {8, 20, -1}, {9, 20, 0}, {16, 9, 0}, {16, 20, fill}, {24, 20, 0}, {16, 30, 0}};
}

// Most frequent colour along the picture's edge; a figure may run off one edge.
template <typename PixelAt>
std::uint32_t DominantBorderColour(int size, PixelAt at) {
  std::vector<std::pair<std::uint32_t, int>> counts;
  for (int i = 0; i < size; ++i) {
    for (auto [x, y] : {std::pair{i, 0}, std::pair{i, size - 1}, std::pair{0, i}, std::pair{size - 1, i}}) {
      std::uint32_t rgb = at(x, y);
      bool found = false;
      for (auto& [colour, n] : counts) {
        if (colour == rgb) {
          ++n;
          found = true;
        }
      }
      if (!found) counts.emplace_back(rgb, 1);
    }
  }
  std::pair<std::uint32_t, int> best{0, 0};
  for (const auto& entry : counts) {
    if (entry.second > best.second) best = entry;
  }
  return best.first;
}

}  // namespace punitama::testing
