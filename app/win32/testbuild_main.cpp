// punitama-testbuild.exe: the game on the real Win32 desktop with the knobs
// the end-to-end tests need, never packaged:
//   --seed N      the random seed instead of the clock's
//   --tick-ms M   Timer1's interval instead of 1000 ms
//   --trace FILE  what the window really showed, line by line
#include <windows.h>
// After <windows.h>.
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/testbuild/test_build.h"
#include "tests/testbuild/win32/win32_trace.h"
#include "ui/utf8.h"
#include "ui/win32/win32_platform.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  std::vector<std::wstring> wideArgs;
  for (int i = 1; i < argc; ++i) {
    const std::wstring_view arg = argv[i];
    wideArgs.emplace_back(arg);
    args.push_back(punitama::ToUtf8(std::u16string(arg.begin(), arg.end())));
  }
  LocalFree(argv);
  const auto options = punitama::ParseTestBuildOptions(args);
  if (!options) return 2;
  std::FILE* trace = nullptr;
  for (std::size_t i = 0; i + 1 < wideArgs.size(); i += 2) {
    // The path as given, wide: the UTF-8 copy would go through the ANSI code page.
    if (wideArgs[i] == L"--trace" && (trace = _wfopen(wideArgs[i + 1].c_str(), L"wb")) == nullptr) return 2;
  }

  // Windows or Wine: decided here, once.
  punitama::win32::Win32Platform platform(instance, punitama::win32::DetectHost());
  punitama::win32::Win32TraceReadBack readBack(platform);
  const int status = punitama::RunTestBuild(platform, *options, trace, &readBack);
  if (trace != nullptr) std::fclose(trace);
  return status;
}
