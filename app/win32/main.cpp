// punitama.exe: the egg on the taskbar. No command line, no settings.
#include <windows.h>

#include "ui/game.h"
#include "ui/win32/win32_platform.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // Windows or Wine: decided here, once.
  punitama::win32::Win32Platform platform(instance, punitama::win32::DetectHost());
  return punitama::RunGame(platform);
}
