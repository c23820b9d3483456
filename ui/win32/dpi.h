#pragma once
// The display scale of a window, asked of the system where it can tell (each
// monitor its own from Windows 10 1607 on) and otherwise the system's one
// scale, so that the program still starts on Windows 7 and 8.

namespace punitama::win32 {

// Pixels to the inch of the whole system (the primary monitor's at logon).
int SystemDpi();

// Pixels to the inch of the monitor the window is on.
int WindowDpi(void* window);

struct FrameSize {
  int width;
  int height;
};

// The outer size of a window of `style` and `exStyle` whose client area is
// clientWidth x clientHeight, with the frame drawn at `dpi`.
FrameSize FrameForClient(int clientWidth, int clientHeight, unsigned long style, unsigned long exStyle,
                         int dpi);

// The size of a small icon (the taskbar's overlay) at `dpi`.
int SmallIconSize(int dpi);

// A new font like the system's status font (the tool tip's), sized for `dpi`;
// the caller owns it (DeleteObject).
void* CreateStatusFont(int dpi);

}  // namespace punitama::win32
