#pragma once
// What the game runs on, Windows or Wine, decided once at start-up and handed
// to the desktop, which keeps it with the rest of its state.
//
// The taskbar window under Wine: Wine's X11 driver maps the X window of a
// top-level window only while some of it lies on the virtual screen: wholly
// off-screen, the window has no button on a Linux panel and can never hold the
// X keyboard focus, so no key of a real keyboard reaches it. Under Wine the
// window therefore keeps one pixel on the screen, with an empty window region
// so that nothing of it is drawn and no click lands on it. On Windows it stays
// where Load put it.

#include <cstdint>

namespace punitama::win32 {

enum class Host : std::uint8_t { Windows, Wine };

// Wine's ntdll exports wine_get_version; Windows' does not.
Host DetectHost();

// Where the window goes along one axis when it is shown under Wine. loadPlace:
// where Load put it, in pixels; extent: its size along the axis; screenOrigin:
// the virtual screen's left or top. A window wholly before that edge moves in
// until its last pixel lies on the screen.
constexpr int WineShownPlace(int loadPlace, int extent, int screenOrigin) {
  if (loadPlace + extent <= screenOrigin) return screenOrigin - extent + 1;
  return loadPlace;
}

}  // namespace punitama::win32
