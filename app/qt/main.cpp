// punitama: the egg on the taskbar. No command line, no settings.
#include <QGuiApplication>

#include "ui/game.h"
#include "ui/qt/qt_platform.h"

int main(int argc, char** argv) {
  const auto app = punitama::qt::MakeApplication(argc, argv);
  // Desktops that match windows to .desktop entries by this name show its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("punitama"));
  punitama::qt::QtPlatform platform;
  return punitama::RunGame(platform);
}
