// punitama: the egg on the taskbar. No command line, no settings.
#include <QtGlobal>
#include <cstdio>

#include "ui/game.h"
#include "ui/qt/qt_platform.h"
#include "ui/qt/x_desktop.h"

namespace {

// Without an X server Qt aborts with four lines of advice that do not fit the
// case; one plain line and a failure status do.
bool CanOpenXDisplay() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && !platform.startsWith("xcb")) return true;
  return punitama::qt::x11::CanOpenDisplay();
}

}  // namespace

int main(int argc, char** argv) {
  if (!CanOpenXDisplay()) {
    std::fputs("punitama: cannot open the X display; the game needs an X11 desktop with a taskbar\n", stderr);
    return 1;
  }
  const auto app = punitama::qt::MakeApplication(argc, argv);
  punitama::qt::QtPlatform platform;
  return punitama::RunGame(platform);
}
