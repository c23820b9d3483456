#pragma once
// Reading what Win32 drew, for the tests: a bitmap's colour pixels top-down,
// 0xRRGGBB each.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "assets/win32/dib.h"

namespace punitama::testing {

inline std::vector<std::uint32_t> BitmapPixels(HBITMAP bitmap, int* width, int* height) {
  BITMAP b{};
  GetObjectW(bitmap, sizeof b, &b);
  *width = b.bmWidth;
  *height = b.bmHeight;
  BITMAPINFO info = TopDownDib32(b.bmWidth, b.bmHeight);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(b.bmWidth * b.bmHeight));
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(b.bmHeight), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

}  // namespace punitama::testing
