/*
 * Builds and runs the birth window from plain Win32 controls. RegisterWindowClass() has to come
 * before the constructor, which creates the form and its children hidden; the setters then fill
 * them and Show() brings the form up. The handles live in Parts, whose address the form keeps in
 * its user data, so TanjyouFormProc can pass messages on to Parts::Message(). Closing only calls
 * the queryUnload callback; the window itself is destroyed together with the BirthWindow object.
 */
#include "ui/win32/birth_window.h"

#include <windows.h>
// Everything else after <windows.h>.
#include <commctrl.h>

#include <array>
#include <cmath>

#include "assets/win32/picture_set.h"
#include "ui/form_design.h"
#include "ui/win32/wide.h"
#include "ui/win32/wine_host.h"

namespace punitama::win32 {

namespace {

// Posted to the birth window when it is shown under Wine.
constexpr UINT kActivateBirthWindow = WM_APP + 1;

// A COLORREF has red in its lowest byte, the reverse of 0xRRGGBB: 0xFF8000 becomes 0x000080FF.
COLORREF ToColorRef(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Width and height are converted by themselves and added to the converted corner, so equal sizes
// in twips stay equal in pixels wherever a control stands.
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
  // A negative height means the character height without internal leading, which is what a point
  // size measures: 9 points give 9 * 96 / 72 = 12, passed as -12. The caller owns the font.
  return CreateFontW(height, 0, 0, 0, design.Bold ? FW_BOLD : FW_NORMAL, FALSE,
                     design.Underline ? TRUE : FALSE, FALSE, static_cast<DWORD>(design.CharSet),
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     face.c_str());
}

// Takes at most 511 characters and cuts off the rest; a length of 0 gives an empty string.
std::u16string TextOf(HWND window) {
  std::array<wchar_t, 512> buffer{};
  const int length = GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
  return FromWide(std::wstring_view(buffer.data(), static_cast<std::size_t>(length)));
}

LRESULT CALLBACK TanjyouFormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace

// Held by unique_ptr, so its address stays the same for as long as the form's user data points to
// it.
struct BirthWindow::Parts {
  std::function<void()> queryUnload;
  HWND form = nullptr;
  HWND image1 = nullptr;
  HWND label1 = nullptr;
  HWND label2 = nullptr;
  HWND label3 = nullptr;
  HWND toolTip = nullptr;
  // Whether the picture is already registered with the tool tip control; SetToolTip() chooses
  // between adding and updating by it.
  bool toolAdded = false;
  std::wstring toolTipText;
  std::array<HBITMAP, 20> eggPictures{};
  HFONT label1Font = nullptr;
  HFONT label2Font = nullptr;
  HFONT label3Font = nullptr;
  HBRUSH shapeBrush = nullptr;

  ~Parts() {
    // The form goes first, taking its child controls and the tool tip it owns with it, so nothing
    // still uses the bitmaps, fonts and brush deleted below. Messages sent during the destruction
    // still reach this object, whose members are intact until the destructor's body ends.
    if (form != nullptr) DestroyWindow(form);
    for (HBITMAP picture : eggPictures) {
      if (picture != nullptr) DeleteObject(picture);
    }
    for (HFONT font : {label1Font, label2Font, label3Font}) {
      if (font != nullptr) DeleteObject(font);
    }
    if (shapeBrush != nullptr) DeleteObject(shapeBrush);
  }

  HWND Label(BirthLabel label) const {
    return label == BirthLabel::Label1 ? label1 : label == BirthLabel::Label2 ? label2 : label3;
  }

  LRESULT Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      // Not passed on to DefWindowProcW, which would destroy the form on WM_CLOSE; the handles
      // stay valid until ~Parts().
      case WM_CLOSE:
      case WM_QUERYENDSESSION:
      case WM_ENDSESSION:
        // Every way of closing the birth window ends the program.
        queryUnload();
        return 0;
      case WM_PAINT:
        Paint(window);
        return 0;
      case kActivateBirthWindow:
        SetForegroundWindow(window);
        return 0;
      // A static control asks its parent for colours before it draws: the returned brush fills its
      // background, and the settings made on the dc apply to its text. The brushes returned here
      // belong to the system, so none has to be deleted.
      case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        HWND control = reinterpret_cast<HWND>(lParam);
        if (control == label3) {
          SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
          // Text here is drawn with an opaque background, so this colour has to match the brush or
          // the characters would stand in boxes of another colour.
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

  void Paint(HWND window) const {
    PAINTSTRUCT paint{};
    // BeginPaint() also has the background erased with the class's white brush and marks the area
    // as painted; without it and EndPaint(), WM_PAINT would keep coming back.
    HDC dc = BeginPaint(window, &paint);
    // Shape1: the outline lies inside the shape's bounds, so the white inside
    // shows round Image1.
    const RECT outer = PixelRect(TanjyouFormDesign::Shape1);
    const int width = TanjyouFormDesign::Shape1BorderPixels;
    // The top and bottom bands take the full width and the side bands fit between them, so no
    // corner is filled twice. For an outer rectangle 10,10 to 110,60 and a width of 3, the left
    // band is 10,13 to 13,57.
    const RECT bands[4] = {
        {outer.left, outer.top, outer.right, outer.top + width},
        {outer.left, outer.bottom - width, outer.right, outer.bottom},
        {outer.left, outer.top + width, outer.left + width, outer.bottom - width},
        {outer.right - width, outer.top + width, outer.right, outer.bottom - width},
    };
    for (const RECT& band : bands) FillRect(dc, &band, shapeBrush);
    EndPaint(window, &paint);
  }
};

namespace {

LRESULT CALLBACK TanjyouFormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE brings the Parts pointer given to CreateWindowExW, and storing it now lets the
  // following messages find it. A message that comes earlier finds null and gets the default
  // handling. Until CreateWindowExW returns, Parts::form is still null, so code run from here
  // should use the window passed in.
  if (message == WM_NCCREATE) {
    auto* parts = static_cast<BirthWindow::Parts*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(parts));
  }
  auto* parts = reinterpret_cast<BirthWindow::Parts*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (parts == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return parts->Message(window, message, wParam, lParam);
}

}  // namespace

void BirthWindow::RegisterWindowClass(void* instance, void* icon) {
  const std::wstring className = Wide(kTanjyouFormClass);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = TanjyouFormProc;
  windowClass.hInstance = static_cast<HINSTANCE>(instance);
  windowClass.hIcon = static_cast<HICON>(icon);
  windowClass.hIconSm = static_cast<HICON>(icon);
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  // The system keeps its own copy of the name, so the local string may end with this function.
  windowClass.lpszClassName = className.c_str();
  RegisterClassExW(&windowClass);
}

BirthWindow::BirthWindow(void* instance, void* icon, std::function<void()> queryUnload)
    : parts_(std::make_unique<Parts>()) {
  namespace design = TanjyouFormDesign;
  Parts& parts = *parts_;
  parts.queryUnload = std::move(queryUnload);
  const auto module = static_cast<HINSTANCE>(instance);
  constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU;
  constexpr DWORD kExStyle = WS_EX_APPWINDOW;
  // The design gives the size of the client area; AdjustWindowRectEx() adds caption and borders
  // around it, which makes left and top negative. A client width of 300 with borders of 3 gives
  // edges -3 and 303, so a width of 306.
  RECT frame{0, 0, TwipsToPixels(design::ClientWidth), TwipsToPixels(design::ClientHeight)};
  AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // Centred on the whole primary screen, taskbar included.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  const std::wstring windowClass = Wide(kTanjyouFormClass);
  const std::wstring caption = Wide(design::Caption);
  // The last argument comes back in WM_NCCREATE, where TanjyouFormProc stores it. The style lacks
  // WS_VISIBLE, so nothing shows before Show().
  parts.form = CreateWindowExW(kExStyle, windowClass.c_str(), caption.c_str(), kStyle, left, top, width,
                               height, nullptr, nullptr, module, &parts);
  SendMessageW(parts.form, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(parts.form, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  parts.shapeBrush = CreateSolidBrush(ToColorRef(design::Shape1BorderColor));

  // The hidden picture store: all twenty outcome pictures, as loaded.
  for (int i = 0; i < 20; ++i) parts.eggPictures[static_cast<std::size_t>(i)] = LoadEggPicture(module, i);

  auto makeChild = [&](const wchar_t* windowClassName, const wchar_t* text, DWORD style,
                       const TwipRect& place, int id) {
    const RECT rect = PixelRect(place);
    // For a child window the menu argument carries the control's id, and the position counts from
    // the form's client area.
    return CreateWindowExW(0, windowClassName, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, parts.form,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module, nullptr);
  };
  // SS_NOTIFY lets the picture take the mouse, so its tool tip shows.
  parts.image1 = makeChild(L"STATIC", L"", SS_BITMAP | SS_NOTIFY, design::Image1, kImage1Id);
  const std::wstring label1Text = Wide(design::Label1Text);
  const std::wstring label2Text = Wide(design::Label2InitialText);
  parts.label1 = makeChild(L"STATIC", label1Text.c_str(), SS_LEFT, design::Label1, kLabel1Id);
  parts.label2 = makeChild(L"STATIC", label2Text.c_str(), SS_LEFT, design::Label2, kLabel2Id);
  parts.label3 = makeChild(L"STATIC", L"", SS_LEFT | WS_BORDER, design::Label3, kLabel3Id);

  parts.label1Font = CreateDesignFont(design::Label1Font);
  parts.label2Font = CreateDesignFont(design::Label2Font);
  parts.label3Font = CreateDesignFont(design::Label3Font);
  // WM_SETFONT does not hand the font over: the label goes on using the handle, so Parts has to
  // keep it until the form is gone.
  SendMessageW(parts.label1, WM_SETFONT, reinterpret_cast<WPARAM>(parts.label1Font), FALSE);
  SendMessageW(parts.label2, WM_SETFONT, reinterpret_cast<WPARAM>(parts.label2Font), FALSE);
  SendMessageW(parts.label3, WM_SETFONT, reinterpret_cast<WPARAM>(parts.label3Font), FALSE);

  // Owned by the form and therefore destroyed with it. TTS_ALWAYSTIP shows the tip even while the
  // form is inactive.
  parts.toolTip =
      CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parts.form, nullptr, module, nullptr);
}

// Defined here because unique_ptr can delete Parts only where the type is complete.
BirthWindow::~BirthWindow() = default;

void BirthWindow::SetLabelText(BirthLabel label, std::u16string_view text) {
  const std::wstring wide = Wide(text);
  SetWindowTextW(parts_->Label(label), wide.c_str());
}

void BirthWindow::ShowEgg(int outcomeIndex) {
  // at() throws std::out_of_range for an index outside 0 to 19; a negative one turns into a huge
  // size_t and throws as well.
  HBITMAP picture = parts_->eggPictures.at(static_cast<std::size_t>(outcomeIndex));
  SendMessageW(parts_->image1, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
}

void BirthWindow::SetToolTip(std::u16string_view text) {
  Parts& parts = *parts_;
  parts.toolTipText = Wide(text);
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // TTF_IDISHWND makes uId a window handle, so the tool is the whole picture control. TTF_SUBCLASS
  // lets the tool tip watch that control's mouse messages itself, with no relaying from the form.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = parts.form;
  tool.uId = reinterpret_cast<UINT_PTR>(parts.image1);
  tool.lpszText = parts.toolTipText.data();
  // The control knows a tool by hwnd and uId together, so later calls with the same pair replace
  // the text of the tool added by the first.
  SendMessageW(parts.toolTip, parts.toolAdded ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0,
               reinterpret_cast<LPARAM>(&tool));
  parts.toolAdded = true;
}

void BirthWindow::Show() {
  if (RunningOnWine()) {
    // Wine asks the X server for the focus with the time of the thread's last
    // message, here the key that closed the hatch box, which is older than the
    // box's going: the X server would refuse it and the keys (Alt+F4) go
    // nowhere. Activated from the event loop, the time is the present.
    ShowWindow(parts_->form, SW_SHOWNA);
    UpdateWindow(parts_->form);
    // Posted, not sent: a sent message would be handled inside this call, while the old message
    // time still holds.
    PostMessageW(parts_->form, kActivateBirthWindow, 0, 0);
    return;
  }
  ShowWindow(parts_->form, SW_SHOW);
  // Paints at once instead of when the message loop next runs dry.
  UpdateWindow(parts_->form);
  SetForegroundWindow(parts_->form);
}

void* BirthWindow::Handle() const { return parts_->form; }

std::u16string BirthWindow::LabelText(BirthLabel label) const { return TextOf(parts_->Label(label)); }

std::u16string BirthWindow::ToolTipText() const {
  // Before the first SetToolTip() there is no tool to ask about, so the text is empty.
  if (parts_->toolTip == nullptr || !parts_->toolAdded) return {};
  std::array<wchar_t, 256> buffer{};
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = parts_->form;
  tool.uId = reinterpret_cast<UINT_PTR>(parts_->image1);
  tool.lpszText = buffer.data();
  // Asks the control itself, not toolTipText, so the answer is what it really holds. The size
  // passed limits the copy to 255 characters and the closing null, and the zeroed buffer reads as
  // empty if nothing is written.
  SendMessageW(parts_->toolTip, TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&tool));
  return FromWide(buffer.data());
}

}  // namespace punitama::win32
