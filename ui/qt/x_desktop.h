#pragma once
// Every word the game says to the X server itself, on Qt's own connection:
// what the window manager is asked beyond what Qt offers (a window with no
// pixel on the screen, a window brought back as its taskbar button would, the
// frame a window will get before it is shown) and what Qt does not tell (every
// keysym of a key, an iconify without watching the window's properties).

#include <QMargins>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class QWidget;

namespace punitama::qt::x11 {

// Whether an X display can be opened at all, asked before Qt is started
// (Qt aborts without one).
bool CanOpenDisplay();

// Sends what Qt still holds in its buffer to the server.
void Flush();

// Empties the window's shape, for drawing and for clicks alike: wherever the
// window manager places it, nothing of it shows, while it keeps its taskbar
// button.
void ClearShape(const QWidget& window);

// Asks the window manager to restore, raise and focus the window, as a
// taskbar does for a click on its button.
void Activate(const QWidget& window);

// Names the desktop entry that desktops matching windows to entries (KDE
// Plasma, KWin) are to take for this window: set before it maps.
void NameDesktopEntry(const QWidget& window, std::string_view entry);

// Leaves the window off every taskbar (a box whose program's button stands
// for it): set before it maps.
void SkipTaskbar(const QWidget& window);

// Asks the window manager to make the window's taskbar button ask for
// attention, or to stop.
void AskForAttention(const QWidget& window, bool ask);

// The frame the window manager will put round the not yet shown window, or
// nothing if it does not say so within the wait.
std::optional<QMargins> FrameExtents(const QWidget& window, std::chrono::milliseconds wait);

// What the window manager may offer for a window and draw round it (Motif
// hints; Qt offers moving, resizing, minimising and maximising with every
// title bar). Read when the window maps.
inline constexpr std::uint32_t kFunctionMove = 0x4;
inline constexpr std::uint32_t kFunctionClose = 0x20;
inline constexpr std::uint32_t kDecorBorderTitleMenu = 0x2 | 0x8 | 0x10;
inline constexpr std::uint32_t kDecorNone = 0;
void LimitWindowFunctions(const QWidget& window, std::uint32_t functions, std::uint32_t decorations);

// Every keysym the server's keyboard mapping gives the key, at every group
// and shift level.
std::vector<std::uint32_t> KeySymsOfKey(std::uint32_t keycode);

// Whether the window manager holds the window iconified (WM_STATE).
bool Iconic(const QWidget& window);

// Whether the window's own property changes are delivered to the program.
// Qt watches them only to follow WM_STATE and _NET_WM_STATE, yet every swap
// of the icon comes back as one and wakes the program.
void WatchOwnProperties(const QWidget& window, bool watch);

// What a native event from Qt (an xcb_generic_event_t) says of the window's
// mapping: mapped, unmapped, or its WM_STATE changed.
enum class MapChange { None, Mapped, Unmapped, WmState };
MapChange MapChangeOf(const QWidget& window, const void* event);

}  // namespace punitama::qt::x11
