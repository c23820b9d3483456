#include <QGuiApplication>

#include "app/qt/start.h"

int main(int argc, char** argv) {
  // Desktops that match windows to .desktop entries by this name show its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("punitama"));
  return punitama::RunGame(argc, argv, {});
}
