#pragma once
// Start-up shared by the game and its test build.

#include "ui/qt/qt_platform.h"

namespace punitama {

// Runs the game until it ends; the process's exit status.
int RunGame(int argc, char** argv, QtPlatformOptions options);

}  // namespace punitama
