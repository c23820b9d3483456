/*
 * Answers the trace's questions about the Win32 desktop from the windows themselves. Caption,
 * icons and place are asked of the main window by its handle, the texts of the birth window's
 * form, and a window that does not exist gives the empty text. An icon handle does not tell which
 * picture it holds, so RecogniseIcon reads the pixels and decides by a few sample points.
 */
#include "tests/testbuild/win32/win32_trace.h"

#include <windows.h>

#include <array>
#include <optional>
#include <vector>

#include "assets/win32/dib.h"
#include "ui/utf8.h"
#include "ui/win32/wide.h"

namespace punitama::win32 {

namespace {

struct IconPixels {
  std::vector<std::uint32_t> color;  // 0x00RRGGBB, top row first
  std::vector<std::uint32_t> mask;   // non-zero: transparent
  int size = 0;
  // Rows lie one after another, so (16, 12) of a 32 pixel icon is entry 12 * 32 + 16 = 400. The
  // top byte is cut off because it is no part of the colour.
  std::uint32_t Color(int x, int y) const { return color[static_cast<std::size_t>(y * size + x)] & 0xFFFFFF; }
  bool Opaque(int x, int y) const { return (mask[static_cast<std::size_t>(y * size + x)] & 0xFFFFFF) == 0; }
};

std::vector<std::uint32_t> ReadBitmap(HDC dc, HBITMAP bitmap, int size) {
  BITMAPINFO info = TopDownDib32(size, size);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size * size));
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(size), pixels.data(), &info, DIB_RGB_COLORS);
  return pixels;
}

// GetIconInfo hands out copies of both bitmaps that the caller owns, so each successful call must
// end in the two DeleteObject calls. The width serves for the height too, as the icon is taken to
// be square.
std::optional<IconPixels> ReadIcon(HICON icon) {
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return std::nullopt;
  BITMAP colorBitmap{};
  GetObjectW(info.hbmColor, sizeof(colorBitmap), &colorBitmap);
  IconPixels pixels;
  pixels.size = colorBitmap.bmWidth;
  HDC dc = GetDC(nullptr);
  pixels.color = ReadBitmap(dc, info.hbmColor, pixels.size);
  pixels.mask = ReadBitmap(dc, info.hbmMask, pixels.size);
  ReleaseDC(nullptr, dc);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return pixels;
}

HWND MainWindow(const Win32Platform& platform) { return static_cast<HWND>(platform.MainWindowHandle()); }

}  // namespace

std::string RecogniseIcon(void* icon) {
  const std::optional<IconPixels> pixels = ReadIcon(static_cast<HICON>(icon));
  // The sample points below are coordinates in a 32 by 32 picture and mean nothing at another
  // size.
  if (!pixels || pixels->size != 32) return "unknown";
  constexpr std::array<std::uint32_t, 5> kFills{0xFFFFFF, 0xFF3FAD, 0xE2FF00, 0x2AB300, 0x3FFFDF};
  // (16, 12) lies inside both silhouettes; (6, 16) is the large egg's outline
  // and outside the small egg; (0, 0) is always ground.
  if (!pixels->Opaque(16, 12) || pixels->Opaque(0, 0)) return "unknown";
  const bool large = pixels->Opaque(6, 16);
  if (large && pixels->Color(6, 16) != 0) return "unknown";
  const std::uint32_t fill = pixels->Color(16, 12);
  for (std::size_t t = 0; t < kFills.size(); ++t) {
    if (fill != kFills[t]) continue;
    // The emblem is the large white egg with a red plus on its right.
    if (t == 0 && large && pixels->Color(20, 13) == 0xFF0049) return "emblem";
    // Each fill has two eggs, the large one first: the third fill has t = 2, so large gives egg4
    // and small egg5.
    return "egg" + std::to_string(2 * t + (large ? 0 : 1));
  }
  return "unknown";
}

std::string Win32TraceReadBack::MainCaption() {
  HWND window = MainWindow(platform_);
  if (window == nullptr) return {};
  std::array<wchar_t, 256> buffer{};
  // The buffer holds 255 characters and the closing zero, so a longer caption comes back cut. When
  // nothing is read the length is 0 and the text empty.
  const int length = GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
  return ToUtf8(FromWide(std::wstring_view(buffer.data(), static_cast<std::size_t>(length))));
}

std::string Win32TraceReadBack::MainIcons() {
  HWND window = MainWindow(platform_);
  if (window == nullptr) return {};
  const auto big = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
  const auto small = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
  // A null handle becomes unknown, so there are two words whenever the window exists.
  return RecogniseIcon(big) + ' ' + RecogniseIcon(small);
}

std::string Win32TraceReadBack::MainPlace() {
  HWND window = MainWindow(platform_);
  if (window == nullptr) return {};
  RECT rect{};
  GetWindowRect(window, &rect);
  return std::to_string(rect.left) + ' ' + std::to_string(rect.top) + ' ' + std::to_string(rect.right) + ' ' +
         std::to_string(rect.bottom);
}

std::string Win32TraceReadBack::BirthLabelText(BirthLabel label) {
  const TanjyouForm* birth = platform_.Birth();
  return birth != nullptr ? ToUtf8(birth->LabelText(label)) : std::string();
}

std::string Win32TraceReadBack::BirthToolTip() {
  const TanjyouForm* birth = platform_.Birth();
  return birth != nullptr ? ToUtf8(birth->ToolTipText()) : std::string();
}

}  // namespace punitama::win32
