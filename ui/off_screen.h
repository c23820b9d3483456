#pragma once
// Where Load's negative top or left puts the taskbar window, along one axis:
// the one rule every desktop applies to the place it is asked for.

namespace punitama {

// How far beyond the virtual screen's edge the window goes when it must, in pixels.
inline constexpr int kOffScreenMargin = 100;

// wanted: the place asked for, in pixels; extent: the window's size along the
// axis; screenOrigin: the virtual screen's left or top. A negative place means
// beyond the screen's top or left edge. With a monitor at negative coordinates
// that edge is the whole virtual screen's, so the window goes past that instead
// of landing on the other monitor.
constexpr int OffScreenPlace(int wanted, int extent, int screenOrigin) {
  if (wanted < 0 && wanted + extent > screenOrigin) return screenOrigin - extent - kOffScreenMargin;
  return wanted;
}

}  // namespace punitama
