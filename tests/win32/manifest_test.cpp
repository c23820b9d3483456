// The program's manifest as the system's loader reads it: aware of each
// monitor's scale, with the fallbacks older Windows versions understand.
// (Wine treats every program as aware whatever its manifest says, so only
// what the manifest says can be checked here; this test program carries the
// game's own manifest.)
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace punitama::win32 {
namespace {

std::wstring Setting(const wchar_t* space, const wchar_t* name) {
  wchar_t value[128]{};
  SIZE_T written = 0;
  // No context given: the process's own, from its manifest.
  if (!QueryActCtxSettingsW(0, nullptr, space, name, value, ARRAYSIZE(value), &written)) return L"(none)";
  return value;
}

TEST(Manifest, AsksForPerMonitorAwarenessWithTheFallbacks) {
  EXPECT_EQ(Setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
            L"PerMonitorV2, PerMonitor");
  EXPECT_EQ(Setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"), L"true/pm");
}

}  // namespace
}  // namespace punitama::win32
