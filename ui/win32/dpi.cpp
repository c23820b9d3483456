/*
 * Answers scale questions for windows: the dots per inch to use, the outer size for a client area,
 * the small icon's size and the status font. The newer user32 functions are looked up by name at
 * run time, so the program has no load-time need of them. Where one is absent an older call
 * answers, and for icon and font its result is converted by the ratio of the wanted dpi to
 * SystemDpi.
 */
#include "ui/win32/dpi.h"

#include <windows.h>

#include "ui/form_design.h"

namespace punitama::win32 {

namespace {

// Functions newer than Windows 7, looked up once.
struct NewerUser32 {
  UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;
  BOOL(WINAPI* adjustWindowRectExForDpi)(LPRECT, DWORD, BOOL, DWORD, UINT) = nullptr;
  int(WINAPI* getSystemMetricsForDpi)(int, UINT) = nullptr;
  BOOL(WINAPI* systemParametersInfoForDpi)(UINT, UINT, PVOID, UINT, UINT) = nullptr;

  NewerUser32() {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) return;
    Find(user32, "GetDpiForWindow", getDpiForWindow);
    Find(user32, "AdjustWindowRectExForDpi", adjustWindowRectExForDpi);
    Find(user32, "GetSystemMetricsForDpi", getSystemMetricsForDpi);
    Find(user32, "SystemParametersInfoForDpi", systemParametersInfoForDpi);
  }

  // A name that user32 lacks leaves a null pointer, which the functions below test before calling.
  template <typename F>
  static void Find(HMODULE module, const char* name, F& function) {
    function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  }
};

const NewerUser32& User32() {
  static const NewerUser32 functions;
  return functions;
}

}  // namespace

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : kBaseDpi;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  // The icon and font conversions divide by this, so it must stay above zero.
  return dpi > 0 ? dpi : kBaseDpi;
}

int WindowDpi(void* window) {
  if (User32().getDpiForWindow != nullptr && window != nullptr) {
    const UINT dpi = User32().getDpiForWindow(static_cast<HWND>(window));
    if (dpi != 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

FrameSize FrameForClient(int clientWidth, int clientHeight, unsigned long style, unsigned long exStyle,
                         int dpi) {
  RECT frame{0, 0, clientWidth, clientHeight};
  if (User32().adjustWindowRectExForDpi != nullptr) {
    User32().adjustWindowRectExForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi));
  } else {
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  }
  // The rectangle grows outwards from the client area, so left and top can be negative and the
  // size is the difference of the edges.
  return {frame.right - frame.left, frame.bottom - frame.top};
}

int SmallIconSize(int dpi) {
  if (User32().getSystemMetricsForDpi != nullptr) {
    const int size = User32().getSystemMetricsForDpi(SM_CXSMICON, static_cast<UINT>(dpi));
    // Otherwise the system's size is scaled: 16 pixels at a system scale of 96 give 24 for 144.
    if (size > 0) return size;
  }
  // The system's metrics are at the system's scale.
  return MulDiv(GetSystemMetrics(SM_CXSMICON), dpi, SystemDpi());
}

void* CreateStatusFont(int dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (User32().systemParametersInfoForDpi != nullptr &&
      User32().systemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0,
                                          static_cast<UINT>(dpi))) {
    return CreateFontIndirectW(&metrics.lfStatusFont);
  }
  // The height is negative when it means character height, and MulDiv keeps the sign: -12 at a
  // system scale of 96 becomes -18 for 144.
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return nullptr;
  // The system's metrics are at the system's scale.
  metrics.lfStatusFont.lfHeight = MulDiv(metrics.lfStatusFont.lfHeight, dpi, SystemDpi());
  return CreateFontIndirectW(&metrics.lfStatusFont);
}

}  // namespace punitama::win32
