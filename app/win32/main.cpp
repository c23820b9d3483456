// punitama.exe: the egg on the taskbar. No command line, no settings.
#include <windows.h>

#include "pet/pet_state.h"
#include "pet/random_source.h"
#include "ui/main_form.h"
#include "ui/win32/win32_platform.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  punitama::PetState pet;
  punitama::RandomGenerator random;
  punitama::win32::Win32Platform platform(instance);
  punitama::MainForm form(pet, random, platform);
  platform.Attach(form, platform);
  platform.CreateMainForm();
  form.Load();
  platform.StartTimer1(punitama::kTimerIntervalMs);
  platform.ShowMainForm();
  return platform.RunMessageLoop();
}
