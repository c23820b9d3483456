// punitama: the egg on the taskbar. No command line, no settings.
#include <QtGlobal>
#include <cstdio>

#include "ui/game.h"
#include "ui/qt/qt_platform.h"
#include "ui/qt/x_desktop.h"

int main(int argc, char** argv) {
  // The game needs X11's window icons and taskbar, and runs well on XWayland:
  // a platform named in the player's environment (Sway's and Hyprland's users
  // often export wayland) would only keep it from starting.
  qputenv("QT_QPA_PLATFORM", "xcb");
  // Without an X server Qt aborts with four lines of advice that do not fit
  // the case; one plain line and a failure status do.
  if (!punitama::qt::x11::CanOpenDisplay()) {
    std::fputs("punitama: cannot open the X display; the game needs an X11 desktop with a taskbar\n", stderr);
    return 1;
  }
  const auto app = punitama::qt::MakeApplication(argc, argv);
  punitama::qt::QtPlatform platform;
  return punitama::RunGame(platform);
}
