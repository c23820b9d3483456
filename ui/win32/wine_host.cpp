/*
 * Tells Wine from Windows by probing ntdll's exports at run time.
 */
#include "ui/win32/wine_host.h"

#include <windows.h>

namespace punitama::win32 {

Host DetectHost() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // A null module handle counts as Windows.
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr ? Host::Wine
                                                                                  : Host::Windows;
}

}  // namespace punitama::win32
