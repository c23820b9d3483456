/*
 * Calls go through to the real platform, and most leave a line in the trace file. Caption, icons
 * and window rectangle are read back from the live window and the tooltip from the platform, while
 * sound name, label text and picture index are logged as passed in. Icon handles become plain
 * pixel arrays in ReadIcon, and RecogniseIcon names them by probing a few points. Some lines also
 * carry counters from the shared PetState, read when the line is written.
 */
#include "trace_platform.h"

#include <windows.h>

#include <array>
#include <vector>

namespace punitama::win32 {

namespace {

struct IconPixels {
  std::vector<std::uint32_t> color;  // 0x00RRGGBB, top row first
  std::vector<std::uint32_t> mask;   // non-zero: transparent
  int size = 0;
  // Rows are stored one after another, so x and y must lie in 0..size-1. The mask drops the top
  // byte, which may hold alpha and would spoil comparisons with 0xRRGGBB values.
  std::uint32_t Color(int x, int y) const { return color[static_cast<std::size_t>(y * size + x)] & 0xFFFFFF; }
  // An icon's AND mask is black where the picture covers the ground and white where the ground
  // shows through.
  bool Opaque(int x, int y) const { return (mask[static_cast<std::size_t>(y * size + x)] & 0xFFFFFF) == 0; }
};

// GetDIBits converts a bitmap of whatever depth, so the 1-bit mask arrives in the same 32-bit form
// as the colours.
std::vector<std::uint32_t> ReadBitmap(HDC dc, HBITMAP bitmap, int size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size;
  // A negative height asks for the top row first, which the y * size + x lookups rely on.
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size * size));
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(size), pixels.data(), &info, DIB_RGB_COLORS);
  return pixels;
}

// The icon stays the caller's. Width alone gives the size, so the icon is taken to be square.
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
  // GetIconInfo creates both bitmaps for its caller; left undeleted, they would leak GDI handles
  // with each icon read.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return pixels;
}

// The first conversion only measures, the second fills: one kana is one UTF-16 unit in and three
// bytes out. Empty text returns early because WideCharToMultiByte treats a length of 0 as an
// error.
std::string Utf8(std::u16string_view text) {
  if (text.empty()) return {};
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int length = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

// Text beyond 255 characters is cut off, as the buffer also holds the terminator.
std::u16string WindowText(HWND window) {
  std::array<wchar_t, 256> buffer{};
  const int length = GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
  std::u16string text;
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char16_t>(buffer[static_cast<std::size_t>(i)]));
  return text;
}

}  // namespace

std::string RecogniseIcon(void* icon) {
  const std::optional<IconPixels> pixels = ReadIcon(static_cast<HICON>(icon));
  if (!pixels || pixels->size != 32) return "unknown";
  // The position in this list is the request type, so the order must match the egg icons'
  // numbering.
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
    // Each fill has two frames, the large egg first: t = 2 gives frame 4 when large and frame 5
    // when small.
    return "frame " + std::to_string(2 * t + (large ? 0 : 1));
  }
  return "unknown";
}

// The flush keeps the line in the file even if the process aborts right after, as TrapOverflow
// does.
void TracePlatform::Line(const std::string& text) {
  std::fputs(text.c_str(), trace_);
  std::fputc('\n', trace_);
  std::fflush(trace_);
}

// A given seed wins, 0 included, and the clock is then not asked. Logging the one used lets a run
// be repeated.
std::uint64_t TracePlatform::ClockSeed() {
  const std::uint64_t seed = seed_ ? *seed_ : real_.ClockSeed();
  Line("seed " + std::to_string(seed));
  return seed;
}

void TracePlatform::SetMainCaption(std::u16string_view caption) {
  real_.SetMainCaption(caption);
  Line("caption " + Utf8(WindowText(static_cast<HWND>(real_.MainWindowHandle()))));
}

// The tick number counts calls of this method, starting at 1, not timer events. WM_GETICON returns
// the handles the window holds now, so the line sets the index asked for beside the icons in
// place.
void TracePlatform::SetMainIcon(int eggIconIndex) {
  real_.SetMainIcon(eggIconIndex);
  ++ticks_;
  HWND window = static_cast<HWND>(real_.MainWindowHandle());
  const auto big = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
  const auto small = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
  Line("tick " + std::to_string(ticks_) + " set " + std::to_string(eggIconIndex) + " request " +
       std::to_string(pet_.RequestType) + " big " + RecogniseIcon(big) + " small " + RecogniseIcon(small));
}

// These three write no line; the rectangle logged by SetMainLeftTwips shows them only if they were
// set before it.
void TracePlatform::SetMainWidthTwips(int twips) { real_.SetMainWidthTwips(twips); }
void TracePlatform::SetMainHeightTwips(int twips) { real_.SetMainHeightTwips(twips); }
void TracePlatform::SetMainTopTwips(int twips) { real_.SetMainTopTwips(twips); }

void TracePlatform::SetMainLeftTwips(int twips) {
  real_.SetMainLeftTwips(twips);
  RECT rect{};
  // The rectangle is in screen pixels, not twips.
  GetWindowRect(static_cast<HWND>(real_.MainWindowHandle()), &rect);
  Line("placed " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
       std::to_string(rect.right) + " " + std::to_string(rect.bottom));
}

void TracePlatform::UnloadMainForm() {
  real_.UnloadMainForm();
  Line("unloaded");
}

// Logged first, so the line is there even if the real call does not return.
void TracePlatform::EndProgram() {
  Line("end");
  real_.EndProgram();
}

// The name is a mutable reference, so it is logged before the real call could change it.
void TracePlatform::PlayWave(std::u16string& fileName) {
  Line("wave " + Utf8(fileName) + " request " + std::to_string(pet_.RequestType));
  real_.PlayWave(fileName);
}

// The two lines bracket the call, so a line between them was written while it was still running.
void TracePlatform::ShowMessageBox(std::u16string_view text, std::u16string_view title) {
  Line("messagebox open score " + std::to_string(pet_.CareScore));
  real_.ShowMessageBox(text, title);
  Line("messagebox closed");
}

void TracePlatform::LoadBirthWindow() {
  real_.LoadBirthWindow();
  Line("birth loaded");
}

void TracePlatform::SetBirthLabelText(BirthLabel label, std::u16string_view text) {
  real_.SetBirthLabelText(label, text);
  Line("label " + std::to_string(static_cast<int>(label)) + " " + Utf8(text));
}

void TracePlatform::SetBirthPicture(int outcomeIndex) {
  real_.SetBirthPicture(outcomeIndex);
  Line("picture " + std::to_string(outcomeIndex));
}

void TracePlatform::SetBirthPictureToolTip(std::u16string_view text) {
  real_.SetBirthPictureToolTip(text);
  Line("tooltip " + Utf8(real_.BirthToolTipText()));
}

void TracePlatform::ShowBirthWindow() {
  real_.ShowBirthWindow();
  Line("birth shown");
}

}  // namespace punitama::win32
