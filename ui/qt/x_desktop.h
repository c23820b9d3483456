#pragma once
// What the game asks of the X window manager beyond what Qt offers: a window
// with no pixel on the screen, a window brought back as its taskbar button
// would, and the frame a window will get before it is shown.

#include <QMargins>
#include <chrono>
#include <optional>
#include <string_view>

class QWidget;

namespace punitama::qt::x11 {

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

}  // namespace punitama::qt::x11
