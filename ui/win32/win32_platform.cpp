#include "ui/win32/win32_platform.h"

#include <windows.h>
// Everything else after <windows.h>.
#include <commctrl.h>

#include <array>
#include <cmath>
#include <string>

#include "assets/win32/picture_set.h"
#include "pet/pet_state.h"
#include "pet/random_source.h"
#include "sound/se_wav.h"
#include "ui/form_design.h"
#include "ui/hatch.h"
#include "ui/win32/off_screen.h"

namespace punitama::win32 {

namespace {

constexpr UINT_PTR kTimer1Id = 1;
// Posted to mainForm when something minimised it after all.
constexpr UINT kRestoreMainForm = WM_APP + 1;

std::wstring Wide(std::u16string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (char16_t unit : text) wide.push_back(static_cast<wchar_t>(unit));
  return wide;
}

COLORREF ToColorRef(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

RECT PixelRect(const TwipRect& twips) {
  const int left = TwipsToPixels(twips.Left);
  const int top = TwipsToPixels(twips.Top);
  return {left, top, left + TwipsToPixels(twips.Width), top + TwipsToPixels(twips.Height)};
}

HFONT CreateDesignFont(const FontDesign& design) {
  // Character height from the point size at 96 dpi: the program is DPI-unaware,
  // so the system scales the whole window alike on other screens.
  const int height = -static_cast<int>(std::lround(design.PointSize * 96.0 / 72.0));
  const std::wstring face = Wide(design.Family);
  return CreateFontW(height, 0, 0, 0, design.Bold ? FW_BOLD : FW_NORMAL, FALSE,
                     design.Underline ? TRUE : FALSE, FALSE, static_cast<DWORD>(design.CharSet),
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     face.c_str());
}

}  // namespace

struct Win32State {
  HINSTANCE instance = nullptr;
  MainForm* form = nullptr;
  Platform* ending = nullptr;

  HWND mainForm = nullptr;
  bool unloadingMainForm = false;
  std::array<HICON, 10> eggIcons{};
  HICON emblem = nullptr;

  HWND tanjyouForm = nullptr;
  HWND image1 = nullptr;
  HWND label1 = nullptr;
  HWND label2 = nullptr;
  HWND label3 = nullptr;
  HWND toolTip = nullptr;
  bool toolAdded = false;
  std::wstring toolTipText;
  std::array<HBITMAP, 20> eggPictures{};
  HFONT label1Font = nullptr;
  HFONT label2Font = nullptr;
  HFONT label3Font = nullptr;
  HBRUSH shapeBrush = nullptr;

  ~Win32State() {
    if (tanjyouForm != nullptr) DestroyWindow(tanjyouForm);
    if (mainForm != nullptr) {
      unloadingMainForm = true;
      DestroyWindow(mainForm);
    }
    for (HBITMAP picture : eggPictures) {
      if (picture != nullptr) DeleteObject(picture);
    }
    for (HFONT font : {label1Font, label2Font, label3Font}) {
      if (font != nullptr) DeleteObject(font);
    }
    if (shapeBrush != nullptr) DeleteObject(shapeBrush);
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
  LRESULT TanjyouFormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void PaintTanjyouForm(HWND window) const;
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

LRESULT CALLBACK TanjyouFormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Win32State* state = StateOf(window, message, lParam);
  if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return state->TanjyouFormMessage(window, message, wParam, lParam);
}

}  // namespace

LRESULT Win32State::MainFormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (form != nullptr) form->KeyDown(static_cast<std::int16_t>(wParam & 0xFF));
      return 0;
    case WM_SYSKEYDOWN:
      // Keys held with Alt are key-downs of the window too; the system still
      // gets them afterwards so that Alt+F4 closes it.
      if (form != nullptr) form->KeyDown(static_cast<std::int16_t>(wParam & 0xFF));
      break;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_MOVE:
        case SC_SIZE:
        // No minimise box, yet Wine's taskbar asks this of the active window
        // on a click on its button; a minimised window would get no keys.
        case SC_MINIMIZE:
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
    case WM_TIMER:
      if (wParam == kTimer1Id && form != nullptr && mainForm != nullptr) form->Timer();
      return 0;
    case WM_DESTROY:
      KillTimer(window, kTimer1Id);
      form = nullptr;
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

LRESULT Win32State::TanjyouFormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
      // Every way of closing the birth window ends the program.
      TanjyouFormQueryUnload(*ending);
      return 0;
    case WM_PAINT:
      PaintTanjyouForm(window);
      return 0;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      HWND control = reinterpret_cast<HWND>(lParam);
      if (control == label3) {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      // Label1, Label2 and Image1 show the form's white through them.
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, control == label2 ? ToColorRef(TanjyouFormDesign::Label2ForeColor)
                                         : GetSysColor(COLOR_BTNTEXT));
      return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void Win32State::PaintTanjyouForm(HWND window) const {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  // Shape1: the outline lies inside the shape's bounds, so the white inside
  // shows round Image1.
  const RECT outer = PixelRect(TanjyouFormDesign::Shape1);
  const int width = TanjyouFormDesign::Shape1BorderPixels;
  const RECT bands[4] = {
      {outer.left, outer.top, outer.right, outer.top + width},
      {outer.left, outer.bottom - width, outer.right, outer.bottom},
      {outer.left, outer.top + width, outer.left + width, outer.bottom - width},
      {outer.right - width, outer.top + width, outer.right, outer.bottom - width},
  };
  for (const RECT& band : bands) FillRect(dc, &band, shapeBrush);
  EndPaint(window, &paint);
}

Win32Platform::Win32Platform(void* instance) : state_(std::make_unique<Win32State>()) {
  state_->instance = static_cast<HINSTANCE>(instance);
  state_->ending = this;

  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  // The eleven icons, loaded once and swapped by handle on every tick.
  state_->emblem = LoadEmblemIcon(state_->instance);
  for (int k = 0; k < 10; ++k)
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

  const std::wstring birthClass = Wide(kTanjyouFormClass);
  WNDCLASSEXW tanjyouFormClass = mainFormClass;
  tanjyouFormClass.lpfnWndProc = TanjyouFormProc;
  tanjyouFormClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  tanjyouFormClass.lpszClassName = birthClass.c_str();
  RegisterClassExW(&tanjyouFormClass);
}

Win32Platform::~Win32Platform() = default;

void Win32Platform::Attach(MainForm& form, Platform& endingPlatform) {
  state_->form = &form;
  state_->ending = &endingPlatform;
}

void Win32Platform::CreateMainForm() {
  constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_BORDER;
  constexpr DWORD kExStyle = WS_EX_APPWINDOW;
  RECT frame{0, 0, TwipsToPixels(MainFormDesign::ClientWidth), TwipsToPixels(MainFormDesign::ClientHeight)};
  AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  const std::wstring windowClass = Wide(kMainFormClass);
  const std::wstring caption = Wide(CommandCaption(0));
  state_->mainForm = CreateWindowExW(kExStyle, windowClass.c_str(), caption.c_str(), kStyle, CW_USEDEFAULT,
                                     CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                     nullptr, nullptr, state_->instance, state_.get());
  state_->SetIcon(state_->mainForm, state_->emblem);
  // The window cannot be moved or resized by the player.
  HMENU systemMenu = GetSystemMenu(state_->mainForm, FALSE);
  DeleteMenu(systemMenu, SC_MOVE, MF_BYCOMMAND);
  DeleteMenu(systemMenu, SC_SIZE, MF_BYCOMMAND);
}

void Win32Platform::StartTimer1(unsigned intervalMs) {
  SetTimer(state_->mainForm, kTimer1Id, intervalMs, nullptr);
}

void Win32Platform::ShowMainForm() {
  ShowWindow(state_->mainForm, SW_SHOW);
  SetForegroundWindow(state_->mainForm);
}

int Win32Platform::RunMessageLoop() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

void* Win32Platform::MainWindowHandle() const { return state_->mainForm; }

void* Win32Platform::BirthWindowHandle() const { return state_->tanjyouForm; }

std::u16string Win32Platform::BirthToolTipText() const {
  if (state_->toolTip == nullptr || !state_->toolAdded) return {};
  std::array<wchar_t, 256> buffer{};
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = state_->tanjyouForm;
  tool.uId = reinterpret_cast<UINT_PTR>(state_->image1);
  tool.lpszText = buffer.data();
  SendMessageW(state_->toolTip, TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&tool));
  std::u16string text;
  for (const wchar_t* unit = buffer.data(); *unit != 0; ++unit) text.push_back(static_cast<char16_t>(*unit));
  return text;
}

std::uint64_t Win32Platform::ClockSeed() { return punitama::ClockSeed(); }

void Win32Platform::SetMainCaption(std::u16string_view caption) {
  if (state_->mainForm == nullptr) return;
  const std::wstring text = Wide(caption);
  SetWindowTextW(state_->mainForm, text.c_str());
}

void Win32Platform::SetMainIcon(int eggIconIndex) {
  if (state_->mainForm == nullptr) return;
  state_->SetIcon(state_->mainForm, state_->eggIcons.at(static_cast<std::size_t>(eggIconIndex)));
}

void Win32Platform::SetMainWidthTwips(int twips) {
  const RECT rect = state_->MainRect();
  state_->SizeMainForm(TwipsToPixels(twips), rect.bottom - rect.top);
}

void Win32Platform::SetMainHeightTwips(int twips) {
  const RECT rect = state_->MainRect();
  state_->SizeMainForm(rect.right - rect.left, TwipsToPixels(twips));
}

void Win32Platform::SetMainTopTwips(int twips) {
  const RECT rect = state_->MainRect();
  state_->MoveMainForm(rect.left, OffScreenPlace(TwipsToPixels(twips), rect.bottom - rect.top,
                                                 GetSystemMetrics(SM_YVIRTUALSCREEN)));
}

void Win32Platform::SetMainLeftTwips(int twips) {
  const RECT rect = state_->MainRect();
  state_->MoveMainForm(
      OffScreenPlace(TwipsToPixels(twips), rect.right - rect.left, GetSystemMetrics(SM_XVIRTUALSCREEN)),
      rect.top);
}

void Win32Platform::UnloadMainForm() {
  if (state_->mainForm == nullptr) return;
  state_->unloadingMainForm = true;
  KillTimer(state_->mainForm, kTimer1Id);
  state_->form = nullptr;
  DestroyWindow(state_->mainForm);
}

void Win32Platform::EndProgram() { ExitProcess(0); }

void Win32Platform::PlayWave(std::u16string& fileName) { SE_WAV::PlayWave(fileName); }

void Win32Platform::ShowMessageBox(std::u16string_view text, std::u16string_view title) {
  const std::wstring wideText = Wide(text);
  const std::wstring wideTitle = Wide(title);
  MessageBoxW(nullptr, wideText.c_str(), wideTitle.c_str(), MB_OK | MB_ICONINFORMATION);
}

void Win32Platform::LoadBirthWindow() {
  namespace design = TanjyouFormDesign;
  Win32State& state = *state_;
  constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU;
  constexpr DWORD kExStyle = WS_EX_APPWINDOW;
  RECT frame{0, 0, TwipsToPixels(design::ClientWidth), TwipsToPixels(design::ClientHeight)};
  AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  const std::wstring windowClass = Wide(kTanjyouFormClass);
  const std::wstring caption = Wide(design::Caption);
  state.tanjyouForm = CreateWindowExW(kExStyle, windowClass.c_str(), caption.c_str(), kStyle, left, top,
                                      width, height, nullptr, nullptr, state.instance, state_.get());
  state.SetIcon(state.tanjyouForm, state.emblem);
  state.shapeBrush = CreateSolidBrush(ToColorRef(design::Shape1BorderColor));

  // The hidden picture store: all twenty outcome pictures, as loaded.
  for (int i = 0; i < 20; ++i)
    state.eggPictures[static_cast<std::size_t>(i)] = LoadEggPicture(state.instance, i);

  auto makeChild = [&](const wchar_t* windowClassName, const wchar_t* text, DWORD style,
                       const TwipRect& place, int id) {
    const RECT rect = PixelRect(place);
    return CreateWindowExW(0, windowClassName, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, state.tanjyouForm,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), state.instance, nullptr);
  };
  // SS_NOTIFY lets the picture take the mouse, so its tool tip shows.
  state.image1 = makeChild(L"STATIC", L"", SS_BITMAP | SS_NOTIFY, design::Image1, kImage1Id);
  const std::wstring label1Text = Wide(design::Label1Text);
  const std::wstring label2Text = Wide(design::Label2InitialText);
  state.label1 = makeChild(L"STATIC", label1Text.c_str(), SS_LEFT, design::Label1, kLabel1Id);
  state.label2 = makeChild(L"STATIC", label2Text.c_str(), SS_LEFT, design::Label2, kLabel2Id);
  state.label3 = makeChild(L"STATIC", L"", SS_LEFT | WS_BORDER, design::Label3, kLabel3Id);

  state.label1Font = CreateDesignFont(design::Label1Font);
  state.label2Font = CreateDesignFont(design::Label2Font);
  state.label3Font = CreateDesignFont(design::Label3Font);
  SendMessageW(state.label1, WM_SETFONT, reinterpret_cast<WPARAM>(state.label1Font), FALSE);
  SendMessageW(state.label2, WM_SETFONT, reinterpret_cast<WPARAM>(state.label2Font), FALSE);
  SendMessageW(state.label3, WM_SETFONT, reinterpret_cast<WPARAM>(state.label3Font), FALSE);

  state.toolTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  state.tanjyouForm, nullptr, state.instance, nullptr);
}

void Win32Platform::SetBirthLabelText(BirthLabel label, std::u16string_view text) {
  HWND control = label == BirthLabel::Label1   ? state_->label1
                 : label == BirthLabel::Label2 ? state_->label2
                                               : state_->label3;
  const std::wstring wide = Wide(text);
  SetWindowTextW(control, wide.c_str());
}

void Win32Platform::SetBirthPicture(int outcomeIndex) {
  HBITMAP picture = state_->eggPictures.at(static_cast<std::size_t>(outcomeIndex));
  SendMessageW(state_->image1, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
}

void Win32Platform::SetBirthPictureToolTip(std::u16string_view text) {
  Win32State& state = *state_;
  state.toolTipText = Wide(text);
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = state.tanjyouForm;
  tool.uId = reinterpret_cast<UINT_PTR>(state.image1);
  tool.lpszText = state.toolTipText.data();
  SendMessageW(state.toolTip, state.toolAdded ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0,
               reinterpret_cast<LPARAM>(&tool));
  state.toolAdded = true;
}

void Win32Platform::ShowBirthWindow() {
  ShowWindow(state_->tanjyouForm, SW_SHOW);
  UpdateWindow(state_->tanjyouForm);
  SetForegroundWindow(state_->tanjyouForm);
}

}  // namespace punitama::win32
