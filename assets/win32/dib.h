#pragma once
// The one bitmap layout the Win32 side draws and reads pixels in: 32 bits per
// pixel (0x00RRGGBB), rows from the top.

#include <windows.h>

namespace punitama {

inline BITMAPINFO TopDownDib32(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace punitama
