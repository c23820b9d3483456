// The least a taskbar pet can be on Win32: one window with a caption and two
// 32 x 32 icons swapped with WM_SETICON on a timer, a caption change on a key,
// Esc to quit. Like the game it plays cue 4 before the caption changes and
// cue 1 on a request (a 2 % chance each tick), through the game's own
// PlayWave, so the benchmark measures the game's own cost against it.
//
// floor.exe [--tick-ms N] [--silent] [--icons both|big|small]
//   N defaults to 1000; --silent plays nothing; --icons: which of the window's
//   icons each tick sets (both by default, as a program that knows nothing of
//   the cost would)

#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <random>
#include <string>

#include "sound/se_wav.h"

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr wchar_t kTitle[] = L"【ぷにたま】";
constexpr wchar_t kOther[] = L"：あたためる";

HICON icons[2] = {};
int phase = 0;
bool otherCaption = false;
bool silent = false;
bool setBig = true;
bool setSmall = true;
std::minstd_rand requests;

void Play(const char16_t* name) {
  if (silent) return;
  std::u16string fileName = name;
  punitama::SE_WAV::PlayWave(fileName);
}

// A plain two-colour egg, drawn once: the frames differ only in fill.
HICON MakeIcon(COLORREF fill) {
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateCompatibleBitmap(screen, 32, 32);
  HBITMAP mask = CreateBitmap(32, 32, 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, colour);
  HBRUSH brush = CreateSolidBrush(fill);
  RECT all{0, 0, 32, 32};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Ellipse(dc, 6, 2, 26, 30);
  SelectObject(dc, mask);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Ellipse(dc, 6, 2, 26, 30);
  SelectObject(dc, oldBrush);
  SelectObject(dc, old);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(brush);
  DeleteDC(dc);
  DeleteObject(mask);
  DeleteObject(colour);
  ReleaseDC(nullptr, screen);
  return icon;
}

void SetIcon(HWND window, HICON icon) {
  if (setBig) SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  if (setSmall) SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kTimerId) {
        phase ^= 1;
        SetIcon(window, icons[phase]);
        if (requests() % 50 == 0) Play(u"ptsound1.wav");
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) ExitProcess(0);
      otherCaption = !otherCaption;
      Play(u"ptsound4.wav");
      SetWindowTextW(window, otherCaption ? kOther : kTitle);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  unsigned tickMs = 1000;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::wcscmp(argv[i], L"--tick-ms") == 0)
      tickMs = static_cast<unsigned>(std::wcstoul(argv[i + 1], nullptr, 10));
    if (std::wcscmp(argv[i], L"--icons") == 0) {
      setBig = std::wcscmp(argv[i + 1], L"small") != 0;
      setSmall = std::wcscmp(argv[i + 1], L"big") != 0;
    }
  }
  for (int i = 1; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"--silent") == 0) silent = true;
  }
  LocalFree(argv);

  icons[0] = MakeIcon(RGB(255, 255, 255));
  icons[1] = MakeIcon(RGB(255, 192, 203));

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = FloorProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = icons[0];
  windowClass.lpszClassName = L"PunitamaFloor";
  RegisterClassExW(&windowClass);
  HWND window = CreateWindowExW(WS_EX_APPWINDOW, windowClass.lpszClassName, kTitle, WS_CAPTION | WS_SYSMENU,
                                -400, -400, 0, 0, nullptr, nullptr, instance, nullptr);
  SetIcon(window, icons[0]);
  SetTimer(window, kTimerId, tickMs, nullptr);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DestroyIcon(icons[0]);
  DestroyIcon(icons[1]);
  return 0;
}
