// punitama-testbuild.exe: the game on the real Win32 desktop with the knobs
// the end-to-end tests need, never packaged:
//   --seed N      the random seed instead of the clock's
//   --tick-ms M   Timer1's interval instead of 1000 ms
//   --trace FILE  what the window really showed, line by line
#include <windows.h>
// After <windows.h>.
#include <shellapi.h>

#include <cstdio>
#include <optional>
#include <string>

#include "pet/pet_state.h"
#include "pet/random_source.h"
#include "trace_platform.h"
#include "ui/main_form.h"
#include "ui/win32/win32_platform.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  std::optional<std::uint64_t> seed;
  unsigned tickMs = punitama::kTimerIntervalMs;
  std::wstring tracePath = L"NUL";
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::wstring option = argv[i];
    const wchar_t* value = argv[i + 1];
    if (option == L"--seed") {
      seed = std::wcstoull(value, nullptr, 10);
    } else if (option == L"--tick-ms") {
      tickMs = static_cast<unsigned>(std::wcstoul(value, nullptr, 10));
    } else if (option == L"--trace") {
      tracePath = value;
    }
  }
  LocalFree(argv);
  std::FILE* trace = _wfopen(tracePath.c_str(), L"wb");
  if (trace == nullptr) return 2;

  punitama::PetState pet;
  punitama::RandomGenerator random;
  punitama::win32::Win32Platform real(instance);
  punitama::win32::TracePlatform platform(real, pet, trace, seed);
  punitama::MainForm form(pet, random, platform);
  real.Attach(form, platform);
  real.CreateMainForm();
  platform.Line("created caption-icon " +
                punitama::win32::RecogniseIcon(reinterpret_cast<void*>(
                    SendMessageW(static_cast<HWND>(real.MainWindowHandle()), WM_GETICON, ICON_BIG, 0))));
  form.Load();
  real.StartTimer1(tickMs);
  real.ShowMainForm();
  const int status = real.RunMessageLoop();
  platform.Line("exit " + std::to_string(status));
  std::fclose(trace);
  return status;
}
