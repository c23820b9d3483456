#include "ui/win32/win32_platform.h"

#include <windows.h>
// Everything else after <windows.h>.
#include <commctrl.h>

#include <array>
#include <string>

#include "assets/asset_ids.h"
#include "assets/win32/picture_set.h"
#include "pet/pet_state.h"
#include "pet/random_source.h"
#include "sound/se_wav.h"
#include "ui/form_design.h"
#include "ui/off_screen.h"
#include "ui/win32/dpi.h"
#include "ui/win32/taskbar_overlay.h"
#include "ui/win32/wide.h"
#include "ui/win32/wine_host.h"

namespace punitama::win32 {

namespace {

constexpr UINT_PTR kTimer1Id = 1;
// Posted to mainForm when something minimised it after all.
constexpr UINT kRestoreMainForm = WM_APP + 1;

// comctl32 only for the birth window's tool tip, loaded when that is built and
// kept: Wine's comctl32 decodes its three balloon icons at 256 x 256 as it
// loads, about 1.5 MB that a game before its hatch would hold for nothing.
void LoadCommonControls() {
  HMODULE comctl32 = LoadLibraryW(L"comctl32.dll");
  if (comctl32 == nullptr) return;
  using InitProc = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  auto init =
      reinterpret_cast<InitProc>(reinterpret_cast<void*>(GetProcAddress(comctl32, "InitCommonControlsEx")));
  if (init == nullptr) return;
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  init(&controls);
}

}  // namespace

struct Win32State {
  HINSTANCE instance = nullptr;
  FormEvents* events = nullptr;

  HWND mainForm = nullptr;
  bool unloadingMainForm = false;
  std::array<HICON, PUNITAMA_EGG_ICON_COUNT> eggIcons{};
  HICON emblem = nullptr;
  // See wine_host.h.
  Host host = Host::Windows;
  // The hatch box is up: mainForm is its disabled owner and no close request
  // may take it, and the box with it, away.
  bool hatchBoxOpen = false;

  std::unique_ptr<TanjyouForm> birth;
  std::unique_ptr<TaskbarOverlay> overlay;

  ~Win32State() {
    birth.reset();
    if (mainForm != nullptr) {
      unloadingMainForm = true;
      DestroyWindow(mainForm);
    }
    for (HICON icon : eggIcons) {
      if (icon != nullptr) DestroyIcon(icon);
    }
    if (emblem != nullptr) DestroyIcon(emblem);
  }

  void SetIcon(HWND window, HICON icon) const {
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }

  RECT MainRect() const {
    RECT rect{};
    GetWindowRect(mainForm, &rect);
    return rect;
  }

  void MoveMainForm(int left, int top) const {
    SetWindowPos(mainForm, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void SizeMainForm(int width, int height) const {
    SetWindowPos(mainForm, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  LRESULT MainFormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

namespace {

Win32State* StateOf(HWND window, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* state = static_cast<Win32State*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    return state;
  }
  return reinterpret_cast<Win32State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK MainFormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Win32State* state = StateOf(window, message, lParam);
  if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return state->MainFormMessage(window, message, wParam, lParam);
}

}  // namespace

LRESULT Win32State::MainFormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != 0 && message == overlay->ButtonCreatedMessage()) {
    overlay->ButtonCreated();
    return 0;
  }
  switch (message) {
    case WM_KEYDOWN:
      if (events != nullptr) events->KeyDown(static_cast<std::int16_t>(wParam & 0xFF));
      return 0;
    case WM_SYSKEYDOWN:
      // Keys held with Alt are key-downs of the window too; the system still
      // gets them afterwards so that Alt+F4 closes it.
      if (events != nullptr) events->KeyDown(static_cast<std::int16_t>(wParam & 0xFF));
      break;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_MOVE:
        case SC_SIZE:
          return 0;
        // No minimise box, yet Wine's taskbar asks this of the active window
        // on a click on its button; a minimised window would get no keys.
        // Under Wine it also comes when a Linux panel's click has made the
        // window manager iconify the window: that is undone only by passing
        // through a minimise, which WM_SIZE then restores.
        case SC_MINIMIZE:
          if (host == Host::Wine) break;
          return 0;
        case SC_KEYMENU:
          // There is no menu bar: F10, a lone Alt or Alt+letter would only
          // freeze the keys in menu mode or beep. Alt+Space still opens the
          // system menu.
          if (lParam != ' ') return 0;
          break;
        default:
          break;
      }
      break;
    case WM_SIZE:
      // Minimised by a way that asks nobody (ShowWindow from another program):
      // undo it once the minimising is over.
      if (wParam == SIZE_MINIMIZED) PostMessageW(window, kRestoreMainForm, 0, 0);
      break;
    case kRestoreMainForm:
      ShowWindow(window, SW_RESTORE);
      SetForegroundWindow(window);
      return 0;
    case WM_CLOSE:
      if (hatchBoxOpen) return 0;
      break;
    case WM_TIMER:
      if (wParam == kTimer1Id && events != nullptr && mainForm != nullptr) events->Timer();
      return 0;
    case WM_DPICHANGED:
      // The window stays where it is, outside every monitor; only the glyph
      // on its button changes size.
      overlay->SetDpi(HIWORD(wParam));
      return 0;
    case WM_DESTROY:
      overlay->Detach();
      KillTimer(window, kTimer1Id);
      mainForm = nullptr;
      // Closed by the user (Alt+F4, the taskbar button's Close): no other window
      // is open, so the game is over. Unloaded by the hatch: it goes on.
      if (!unloadingMainForm) PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

Win32Platform::Win32Platform(void* instance, Host host, TaskbarOverlay::ListMaker makeTaskbarList)
    : state_(std::make_unique<Win32State>()) {
  state_->instance = static_cast<HINSTANCE>(instance);
  state_->host = host;
  state_->overlay = std::make_unique<TaskbarOverlay>(instance, std::move(makeTaskbarList));

  // The eleven icons, loaded once and swapped by handle on every tick.
  state_->emblem = LoadEmblemIcon(state_->instance);
  for (int k = 0; k < PUNITAMA_EGG_ICON_COUNT; ++k)
    state_->eggIcons[static_cast<std::size_t>(k)] = LoadEggIcon(state_->instance, k);

  const std::wstring mainClass = Wide(kMainFormClass);
  WNDCLASSEXW mainFormClass{};
  mainFormClass.cbSize = sizeof(mainFormClass);
  mainFormClass.lpfnWndProc = MainFormProc;
  mainFormClass.hInstance = state_->instance;
  mainFormClass.hIcon = state_->emblem;
  mainFormClass.hIconSm = state_->emblem;
  mainFormClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  mainFormClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  mainFormClass.lpszClassName = mainClass.c_str();
  RegisterClassExW(&mainFormClass);
  TanjyouForm::RegisterWindowClass(state_->instance, state_->emblem);
}

Win32Platform::~Win32Platform() = default;

void Win32Platform::CreateMainForm(FormEvents& events, std::u16string_view caption) {
  state_->events = &events;
  // Wine tells the window of an iconify by the window manager only when it has
  // a minimise box; the system menu still offers no Minimize.
  const DWORD kStyle =
      WS_CAPTION | WS_SYSMENU | WS_BORDER | (state_->host == Host::Wine ? WS_MINIMIZEBOX : 0);
  constexpr DWORD kExStyle = WS_EX_APPWINDOW;
  const int dpi = SystemDpi();
  const FrameSize frame =
      FrameForClient(TwipsToPixelsAt(MainFormDesign::ClientWidth, dpi),
                     TwipsToPixelsAt(MainFormDesign::ClientHeight, dpi), kStyle, kExStyle, dpi);
  const std::wstring windowClass = Wide(kMainFormClass);
  const std::wstring title = Wide(caption);
  state_->mainForm =
      CreateWindowExW(kExStyle, windowClass.c_str(), title.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                      frame.width, frame.height, nullptr, nullptr, state_->instance, state_.get());
  state_->SetIcon(state_->mainForm, state_->emblem);
  state_->overlay->Attach(state_->mainForm, WindowDpi(state_->mainForm));
  // The window cannot be moved or resized by the player.
  HMENU systemMenu = GetSystemMenu(state_->mainForm, FALSE);
  DeleteMenu(systemMenu, SC_MOVE, MF_BYCOMMAND);
  DeleteMenu(systemMenu, SC_SIZE, MF_BYCOMMAND);
  DeleteMenu(systemMenu, SC_MINIMIZE, MF_BYCOMMAND);
}

void Win32Platform::StartTimer1(int intervalMs) {
  SetTimer(state_->mainForm, kTimer1Id, static_cast<UINT>(intervalMs), nullptr);
}

void Win32Platform::ShowMainForm() {
  // See wine_host.h.
  if (state_->host == Host::Wine) {
    const RECT rect = state_->MainRect();
    SetWindowRgn(state_->mainForm, CreateRectRgn(0, 0, 0, 0), FALSE);
    state_->MoveMainForm(
        WineShownPlace(rect.left, rect.right - rect.left, GetSystemMetrics(SM_XVIRTUALSCREEN)),
        WineShownPlace(rect.top, rect.bottom - rect.top, GetSystemMetrics(SM_YVIRTUALSCREEN)));
  }
  ShowWindow(state_->mainForm, SW_SHOW);
  SetForegroundWindow(state_->mainForm);
}

int Win32Platform::RunEventLoop() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

void* Win32Platform::MainWindowHandle() const { return state_->mainForm; }

const TanjyouForm* Win32Platform::Birth() const { return state_->birth.get(); }

const TaskbarOverlay& Win32Platform::Overlay() const { return *state_->overlay; }

void Win32Platform::SetMainCaption(std::u16string_view caption) {
  if (state_->mainForm == nullptr) return;
  const std::wstring text = Wide(caption);
  SetWindowTextW(state_->mainForm, text.c_str());
  // Where the taskbar shows no caption, the button's corner still does.
  state_->overlay->Show(CommandOfCaption(caption), caption);
}

void Win32Platform::SetMainIcon(int eggIconIndex) {
  if (state_->mainForm == nullptr) return;
  state_->SetIcon(state_->mainForm, state_->eggIcons.at(static_cast<std::size_t>(eggIconIndex)));
}

void Win32Platform::SetMainWidthTwips(int twips) {
  const RECT rect = state_->MainRect();
  state_->SizeMainForm(TwipsToPixelsAt(twips, WindowDpi(state_->mainForm)), rect.bottom - rect.top);
}

void Win32Platform::SetMainHeightTwips(int twips) {
  const RECT rect = state_->MainRect();
  state_->SizeMainForm(rect.right - rect.left, TwipsToPixelsAt(twips, WindowDpi(state_->mainForm)));
}

void Win32Platform::SetMainTopTwips(int twips) {
  const RECT rect = state_->MainRect();
  state_->MoveMainForm(
      rect.left, OffScreenPlace(TwipsToPixelsAt(twips, WindowDpi(state_->mainForm)), rect.bottom - rect.top,
                                GetSystemMetrics(SM_YVIRTUALSCREEN)));
}

void Win32Platform::SetMainLeftTwips(int twips) {
  const RECT rect = state_->MainRect();
  state_->MoveMainForm(OffScreenPlace(TwipsToPixelsAt(twips, WindowDpi(state_->mainForm)),
                                      rect.right - rect.left, GetSystemMetrics(SM_XVIRTUALSCREEN)),
                       rect.top);
}

void Win32Platform::UnloadMainForm() {
  if (state_->mainForm == nullptr) return;
  state_->unloadingMainForm = true;
  KillTimer(state_->mainForm, kTimer1Id);
  DestroyWindow(state_->mainForm);
}

void Win32Platform::EndProgram() { ExitProcess(0); }

void Win32Platform::PlayWave(std::u16string& fileName) { SE_WAV::PlayWave(fileName); }

void Win32Platform::ShowMessageBox(std::u16string_view text, std::u16string_view title) {
  const std::wstring wideText = Wide(text);
  const std::wstring wideTitle = Wide(title);
  // Owned by mainForm, as a modal box is: the system disables mainForm while
  // the box is up, so its keys go nowhere, and a click on the game's button
  // gives the box the keys.
  state_->hatchBoxOpen = true;
  MessageBoxW(state_->mainForm, wideText.c_str(), wideTitle.c_str(), MB_OK | MB_ICONINFORMATION);
  state_->hatchBoxOpen = false;
}

void Win32Platform::LoadBirthWindow() {
  Win32State& state = *state_;
  LoadCommonControls();
  state.birth = std::make_unique<TanjyouForm>(state.instance, state.emblem, state.host, [&state] {
    if (state.events != nullptr) state.events->TanjyouFormQueryUnload();
  });
}

void Win32Platform::SetBirthLabelText(BirthLabel label, std::u16string_view text) {
  state_->birth->SetLabelText(label, text);
}

void Win32Platform::SetBirthPicture(int outcomeIndex) { state_->birth->ShowEgg(outcomeIndex); }

void Win32Platform::SetBirthPictureToolTip(std::u16string_view text) { state_->birth->SetToolTip(text); }

void Win32Platform::ShowBirthWindow() { state_->birth->Show(); }

}  // namespace punitama::win32
