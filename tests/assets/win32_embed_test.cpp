// The Windows program's picture set: every image from the resources linked into
// this test program, through the same accessors the game uses.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <vector>

#include "assets/asset_ids.h"
#include "assets/win32/dib.h"
#include "assets/win32/picture_set.h"
#include "expected_art.h"

namespace punitama::testing {
namespace {

// A null name gives the module of the running program, the one that has the resources linked in.
HINSTANCE Self() { return GetModuleHandleW(nullptr); }

// Top-down 32-bit pixels (0x00RRGGBB per pixel) of a bitmap of the given size.
std::vector<std::uint32_t> Pixels(HBITMAP bitmap, int size) {
  // Top-down rows make the pixel (x, y) element y * size + x, which the callers rely on.
  BITMAPINFO info = punitama::TopDownDib32(size, size);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size * size));
  HDC dc = GetDC(nullptr);
  // Converts from whatever depth the bitmap has, so a one-bit mask also comes back as 32-bit black
  // or white. Fewer lines than asked for fail the check below.
  const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(size), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(lines, size);
  return pixels;
}

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP b{};
  GetObjectW(bitmap, sizeof b, &b);
  return {b.bmWidth, b.bmHeight};
}

// Checks the icon's colour and mask bitmaps against known pixels.
void ExpectIcon(HICON icon, const std::vector<KnownPixel>& known) {
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  // Hands out new copies of both bitmaps, which belong to the caller and are deleted at the end,
  // apart from the icon itself.
  ASSERT_TRUE(GetIconInfo(icon, &info));
  EXPECT_TRUE(info.fIcon);
  // An icon without a colour bitmap has a mask of double height holding both halves, so the size
  // checks and pixel reads below depend on this.
  ASSERT_NE(info.hbmColor, nullptr);
  const SIZE colourSize = BitmapSize(info.hbmColor);
  EXPECT_EQ(colourSize.cx, 32);
  EXPECT_EQ(colourSize.cy, 32);
  const SIZE maskSize = BitmapSize(info.hbmMask);
  EXPECT_EQ(maskSize.cx, 32);
  EXPECT_EQ(maskSize.cy, 32);
  const std::vector<std::uint32_t> colour = Pixels(info.hbmColor, 32);
  const std::vector<std::uint32_t> mask = Pixels(info.hbmMask, 32);
  for (std::size_t p = 0; p < colour.size(); ++p) {
    // A white mask pixel keeps the screen and a black one shows the icon's colour. Where the
    // screen is kept the colour must be black, because any other would be combined with what lies
    // beneath.
    const bool clear = (mask[p] & 0xFFFFFF) != 0;
    EXPECT_TRUE(!clear || (colour[p] & 0xFFFFFF) == 0) << "inverting pixel " << p % 32 << "," << p / 32;
  }
  for (const KnownPixel& k : known) {
    const std::size_t p = static_cast<std::size_t>(k.y * 32 + k.x);
    const bool clear = (mask[p] & 0xFFFFFF) != 0;
    // Only the low three bytes are colour, so the top byte is masked off.
    EXPECT_EQ(clear ? -1 : std::int64_t{colour[p] & 0xFFFFFF}, k.rgb) << k.x << "," << k.y;
  }
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  // The icon passed in is destroyed here, so a caller must not use the handle afterwards.
  DestroyIcon(icon);
}

TEST(Win32PictureSet, EveryIconLoadsAt32WithItsGroundFrameAndFill) {
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE("EggIcon(" + std::to_string(k) + ")");
    ExpectIcon(win32::LoadEggIcon(Self(), k), KnownEggIconPixels(k));
  }
  SCOPED_TRACE("emblem");
  std::vector<KnownPixel> emblem = KnownEggIconPixels(0);
  emblem.push_back({20, 11, kPlusRed});
  emblem.push_back({18, 14, kPlusRed});
  emblem.push_back({18, 11, kEggFills[0]});
  ExpectIcon(win32::LoadEmblemIcon(Self()), emblem);
}

TEST(Win32PictureSet, EveryPictureDecodesTo64OnItsBackdrop) {
  for (const PictureRule& rule : kPictureRules) {
    SCOPED_TRACE("Egg(" + std::to_string(rule.index) + ")");
    HBITMAP bitmap = win32::LoadEggPicture(Self(), rule.index);
    ASSERT_NE(bitmap, nullptr);
    const SIZE size = BitmapSize(bitmap);
    EXPECT_EQ(size.cx, 64);
    EXPECT_EQ(size.cy, 64);
    const std::vector<std::uint32_t> pixels = Pixels(bitmap, 64);
    std::set<std::uint32_t> colours;
    for (std::uint32_t p : pixels) colours.insert(p & 0xFFFFFF);
    // At least two colours rules out a blank picture. The palette size is only an upper limit,
    // since a picture need not use every entry of its table.
    EXPECT_GE(colours.size(), 2u);
    EXPECT_LE(colours.size(), static_cast<std::size_t>(rule.paletteSize));
    EXPECT_EQ(DominantBorderColour(
                  64, [&](int x, int y) { return pixels[static_cast<std::size_t>(y * 64 + x)] & 0xFFFFFF; }),
              rule.backdrop);
    DeleteObject(bitmap);
  }
}

// Gathers numeric resource ids into the set whose address travels in `ids`. A numeric id arrives
// as a small integer in the name pointer, while a real string name is skipped. Returning TRUE
// keeps the enumeration going.
BOOL CALLBACK CollectId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR ids) {
  if (IS_INTRESOURCE(name))
    reinterpret_cast<std::set<int>*>(ids)->insert(static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
  return TRUE;
}

// The emblem has the lowest icon id, which makes it the program file's icon.
// Each size the taskbar asks for comes out at that size, round: the corner
// outside the badge clear, its middle opaque.
TEST(Win32PictureSet, EveryCommandGlyphLoadsAtEachTaskbarSize) {
  // Commands count from 1, unlike the egg icons, which start at 0.
  for (int command = 1; command <= PUNITAMA_GLYPH_COUNT; ++command) {
    for (int size : {16, 20, 24, 28, 32}) {
      SCOPED_TRACE("glyph " + std::to_string(command) + " at " + std::to_string(size));
      HICON glyph = win32::LoadCommandGlyph(Self(), command, size);
      ASSERT_NE(glyph, nullptr);
      ICONINFO info{};
      ASSERT_TRUE(GetIconInfo(glyph, &info));
      ASSERT_NE(info.hbmColor, nullptr);
      EXPECT_EQ(BitmapSize(info.hbmColor).cx, size);
      EXPECT_EQ(BitmapSize(info.hbmColor).cy, size);
      const std::vector<std::uint32_t> mask = Pixels(info.hbmMask, size);
      // Reads the mask, not the colour: nonzero means clear, 0 means opaque.
      const auto at = [&](int x, int y) { return mask[static_cast<std::size_t>(y * size + x)] & 0xFFFFFF; };
      EXPECT_NE(at(0, 0), 0u);
      EXPECT_EQ(at(size / 2, size / 2), 0u);
      DeleteObject(info.hbmColor);
      DeleteObject(info.hbmMask);
      DestroyIcon(glyph);
    }
  }
}

TEST(Win32PictureSet, ResourcesHoldExactlyTheSetWithTheEmblemFirst) {
  std::set<int> icons, pictures;
  EnumResourceNamesW(Self(), MAKEINTRESOURCEW(14), CollectId,
                     reinterpret_cast<LONG_PTR>(&icons));  // RT_GROUP_ICON
  EnumResourceNamesW(Self(), MAKEINTRESOURCEW(10), CollectId,
                     reinterpret_cast<LONG_PTR>(&pictures));  // RT_RCDATA
  // Each group occupies consecutive ids from its first one: ten egg icons, PUNITAMA_GLYPH_COUNT
  // glyphs and twenty pictures. A new resource has to be added here as well.
  std::set<int> expectedIcons{PUNITAMA_IDI_EMBLEM};
  for (int k = 0; k < 10; ++k) expectedIcons.insert(PUNITAMA_IDI_EGG_ICON_0 + k);
  for (int c = 0; c < PUNITAMA_GLYPH_COUNT; ++c) expectedIcons.insert(PUNITAMA_IDI_GLYPH_1 + c);
  std::set<int> expectedPictures;
  for (int i = 0; i < 20; ++i) expectedPictures.insert(PUNITAMA_IDR_EGG_0 + i);
  // Comparing whole sets catches a surplus resource as well as a missing one.
  EXPECT_EQ(icons, expectedIcons);
  EXPECT_EQ(pictures, expectedPictures);
  // std::set is ordered, so its first element is the lowest icon id.
  EXPECT_EQ(*icons.begin(), 1);
}

}  // namespace
}  // namespace punitama::testing
