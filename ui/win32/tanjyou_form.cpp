#include "ui/win32/tanjyou_form.h"

#include <windows.h>
// Everything else after <windows.h>.
#include <commctrl.h>

#include <array>
#include <cstdint>

#include "assets/asset_ids.h"
#include "assets/win32/dib.h"
#include "assets/win32/picture_set.h"
#include "ui/form_design.h"
#include "ui/win32/dpi.h"
#include "ui/win32/wide.h"
#include "ui/win32/wine_host.h"

namespace punitama::win32 {

namespace {

// Posted to the birth window when it is shown under Wine.
constexpr UINT kActivateBirthWindow = WM_APP + 1;

COLORREF ToColorRef(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

constexpr DWORD kFormStyle = WS_CAPTION | WS_SYSMENU;
constexpr DWORD kFormExStyle = WS_EX_APPWINDOW;

RECT PixelRect(const TwipRect& twips, int dpi) {
  const PixelEdges edges = TwipRectToPixels(twips, dpi);
  return {edges.Left, edges.Top, edges.Right, edges.Bottom};
}

HFONT CreateDesignFont(const FontDesign& design, int dpi) {
  // Character height from the point size at the window's own scale.
  const int height = -PointsToPixels(design.PointSize, dpi);
  const std::wstring face = Wide(design.Family);
  return CreateFontW(height, 0, 0, 0, design.Bold ? FW_BOLD : FW_NORMAL, FALSE,
                     design.Underline ? TRUE : FALSE, FALSE, static_cast<DWORD>(design.CharSet),
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     face.c_str());
}

std::u16string TextOf(HWND window) {
  std::array<wchar_t, 512> buffer{};
  const int length = GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
  return FromWide(std::wstring_view(buffer.data(), static_cast<std::size_t>(length)));
}

LRESULT CALLBACK TanjyouFormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace

struct TanjyouForm::Parts {
  std::function<void()> queryUnload;
  Host host = Host::Windows;
  HWND form = nullptr;
  HWND image1 = nullptr;
  HWND label1 = nullptr;
  HWND label2 = nullptr;
  HWND label3 = nullptr;
  HWND toolTip = nullptr;
  bool toolAdded = false;
  std::wstring toolTipText;
  std::array<HBITMAP, PUNITAMA_EGG_COUNT> eggPictures{};
  // Image1's picture as shown: the outcome picture enlarged by whole pixels
  // and centred on the form's white, at the scale it was made for.
  int shownEgg = -1;
  HBITMAP shownPicture = nullptr;
  int dpi = kBaseDpi;
  HFONT toolTipFont = nullptr;
  HFONT label1Font = nullptr;
  HFONT label2Font = nullptr;
  HFONT label3Font = nullptr;
  HBRUSH shapeBrush = nullptr;

  ~Parts() {
    if (form != nullptr) DestroyWindow(form);
    for (HBITMAP picture : eggPictures) {
      if (picture != nullptr) DeleteObject(picture);
    }
    if (shownPicture != nullptr) DeleteObject(shownPicture);
    FreeFonts();
    if (shapeBrush != nullptr) DeleteObject(shapeBrush);
  }

  void FreeFonts() {
    for (HFONT* font : {&label1Font, &label2Font, &label3Font, &toolTipFont}) {
      if (*font != nullptr) DeleteObject(*font);
      *font = nullptr;
    }
  }

  // Sizes, places and fonts at `newDpi`; the window keeps its top left, or
  // takes `place` (the system's suggestion on a move to another monitor),
  // or, the first time, goes to the middle of the screen.
  void Layout(int newDpi, const RECT* place, bool centre) {
    namespace design = TanjyouFormDesign;
    dpi = newDpi;
    const FrameSize frame =
        FrameForClient(TwipsToPixelsAt(design::ClientWidth, dpi), TwipsToPixelsAt(design::ClientHeight, dpi),
                       kFormStyle, kFormExStyle, dpi);
    RECT now{};
    GetWindowRect(form, &now);
    int left = place != nullptr ? place->left : now.left;
    int top = place != nullptr ? place->top : now.top;
    if (centre) {
      left = (GetSystemMetrics(SM_CXSCREEN) - frame.width) / 2;
      top = (GetSystemMetrics(SM_CYSCREEN) - frame.height) / 2;
    }
    SetWindowPos(form, nullptr, left, top, frame.width, frame.height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Where the frame is drawn at another scale than asked (Windows 8.1's
    // per-monitor mode scales no frames), the client area still gets its size.
    RECT client{};
    GetClientRect(form, &client);
    const int wrongWidth = client.right - TwipsToPixelsAt(design::ClientWidth, dpi);
    const int wrongHeight = client.bottom - TwipsToPixelsAt(design::ClientHeight, dpi);
    if (wrongWidth != 0 || wrongHeight != 0) {
      SetWindowPos(form, nullptr, 0, 0, frame.width - wrongWidth, frame.height - wrongHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    auto place_child = [this](HWND child, const TwipRect& twips) {
      const RECT rect = PixelRect(twips, dpi);
      SetWindowPos(child, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place_child(image1, design::Image1);
    place_child(label1, design::Label1);
    place_child(label2, design::Label2);
    place_child(label3, design::Label3);

    FreeFonts();
    label1Font = CreateDesignFont(design::Label1Font, dpi);
    label2Font = CreateDesignFont(design::Label2Font, dpi);
    label3Font = CreateDesignFont(design::Label3Font, dpi);
    toolTipFont = static_cast<HFONT>(CreateStatusFont(dpi));
    SendMessageW(label1, WM_SETFONT, reinterpret_cast<WPARAM>(label1Font), FALSE);
    SendMessageW(label2, WM_SETFONT, reinterpret_cast<WPARAM>(label2Font), FALSE);
    SendMessageW(label3, WM_SETFONT, reinterpret_cast<WPARAM>(label3Font), FALSE);
    if (toolTip != nullptr && toolTipFont != nullptr) {
      SendMessageW(toolTip, WM_SETFONT, reinterpret_cast<WPARAM>(toolTipFont), FALSE);
    }
    if (shownEgg >= 0) ShowPicture(shownEgg);
    InvalidateRect(form, nullptr, TRUE);
  }

  void ShowPicture(int outcomeIndex) {
    HBITMAP picture = ComposePicture(eggPictures.at(static_cast<std::size_t>(outcomeIndex)));
    shownEgg = outcomeIndex;
    // The control resizes itself to the picture, which is the size of its box.
    // Version 6 of the control keeps a copy of a 32-bit picture and hands that
    // copy back when replaced: it is ours to delete then.
    auto old = reinterpret_cast<HBITMAP>(
        SendMessageW(image1, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture)));
    if (old != nullptr && old != shownPicture) DeleteObject(old);
    if (shownPicture != nullptr) DeleteObject(shownPicture);
    shownPicture = picture;
  }

  // Image1's box at this scale, white, with the picture in its middle, every
  // picture pixel a square of whole device pixels: never smoothed.
  HBITMAP ComposePicture(HBITMAP source) const {
    DIBSECTION from{};
    if (source == nullptr || GetObjectW(source, sizeof from, &from) != sizeof from ||
        from.dsBm.bmBits == nullptr || from.dsBm.bmBitsPixel != 32) {
      return nullptr;
    }
    const int sourceWidth = from.dsBm.bmWidth;
    const int sourceHeight = from.dsBm.bmHeight;
    const RECT box = PixelRect(TanjyouFormDesign::Image1, dpi);
    const int boxWidth = box.right - box.left;
    const int boxHeight = box.bottom - box.top;
    const int scale = PicturePixelScale(dpi);
    const int left = (boxWidth - sourceWidth * scale) / 2;
    const int top = (boxHeight - sourceHeight * scale) / 2;

    BITMAPINFO info = TopDownDib32(boxWidth, boxHeight);
    void* bits = nullptr;
    HBITMAP composed = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (composed == nullptr) return nullptr;
    auto* to = static_cast<std::uint32_t*>(bits);
    const auto* pixels = static_cast<const std::uint32_t*>(from.dsBm.bmBits);
    for (int y = 0; y < boxHeight; ++y) {
      for (int x = 0; x < boxWidth; ++x) {
        const int u = x - left;
        const int v = y - top;
        std::uint32_t colour = TanjyouFormDesign::BackColor;
        if (u >= 0 && v >= 0 && u < sourceWidth * scale && v < sourceHeight * scale) {
          colour = pixels[(v / scale) * sourceWidth + u / scale] & 0xFFFFFF;
        }
        // Opaque, as the decoded pictures are: the control would blend anything else.
        to[y * boxWidth + x] = 0xFF000000u | colour;
      }
    }
    return composed;
  }

  HWND Label(BirthLabel label) const {
    return label == BirthLabel::Label1 ? label1 : label == BirthLabel::Label2 ? label2 : label3;
  }

  LRESULT Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_DPICHANGED:
        // Moved to a monitor of another scale: everything at the new one,
        // where the system suggests.
        Layout(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam), false);
        return 0;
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

  void Paint(HWND window) const {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    // Shape1: the outline lies inside the shape's bounds, so the white inside
    // shows round Image1.
    const RECT outer = PixelRect(TanjyouFormDesign::Shape1, dpi);
    const int width = ScalePixels(TanjyouFormDesign::Shape1BorderPixels, dpi);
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
  if (message == WM_NCCREATE) {
    auto* parts = static_cast<TanjyouForm::Parts*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(parts));
  }
  auto* parts = reinterpret_cast<TanjyouForm::Parts*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (parts == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return parts->Message(window, message, wParam, lParam);
}

}  // namespace

void TanjyouForm::RegisterWindowClass(void* instance, void* icon) {
  const std::wstring className = Wide(kTanjyouFormClass);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = TanjyouFormProc;
  windowClass.hInstance = static_cast<HINSTANCE>(instance);
  windowClass.hIcon = static_cast<HICON>(icon);
  windowClass.hIconSm = static_cast<HICON>(icon);
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = className.c_str();
  RegisterClassExW(&windowClass);
}

TanjyouForm::TanjyouForm(void* instance, void* icon, Host host, std::function<void()> queryUnload)
    : parts_(std::make_unique<Parts>()) {
  namespace design = TanjyouFormDesign;
  Parts& parts = *parts_;
  parts.queryUnload = std::move(queryUnload);
  parts.host = host;
  const auto module = static_cast<HINSTANCE>(instance);
  const std::wstring windowClass = Wide(kTanjyouFormClass);
  const std::wstring caption = Wide(design::Caption);
  // Made at the system's scale first; Layout then fits it to its monitor's.
  parts.form = CreateWindowExW(kFormExStyle, windowClass.c_str(), caption.c_str(), kFormStyle, CW_USEDEFAULT,
                               CW_USEDEFAULT, 100, 100, nullptr, nullptr, module, &parts);
  SendMessageW(parts.form, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(parts.form, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  parts.shapeBrush = CreateSolidBrush(ToColorRef(design::Shape1BorderColor));

  // The hidden picture store: all twenty outcome pictures, as loaded.
  for (int i = 0; i < PUNITAMA_EGG_COUNT; ++i)
    parts.eggPictures[static_cast<std::size_t>(i)] = LoadEggPicture(module, i);

  // Layout places and sizes them.
  auto makeChild = [&](const wchar_t* windowClassName, const wchar_t* text, DWORD style, int id) {
    return CreateWindowExW(0, windowClassName, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 1, 1, parts.form,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module, nullptr);
  };
  // SS_NOTIFY lets the picture take the mouse, so its tool tip shows.
  parts.image1 = makeChild(L"STATIC", L"", SS_BITMAP | SS_NOTIFY, kImage1Id);
  const std::wstring label1Text = Wide(design::Label1Text);
  const std::wstring label2Text = Wide(design::Label2InitialText);
  parts.label1 = makeChild(L"STATIC", label1Text.c_str(), SS_LEFT, kLabel1Id);
  parts.label2 = makeChild(L"STATIC", label2Text.c_str(), SS_LEFT, kLabel2Id);
  parts.label3 = makeChild(L"STATIC", L"", SS_LEFT | WS_BORDER, kLabel3Id);

  parts.toolTip =
      CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parts.form, nullptr, module, nullptr);
  parts.Layout(WindowDpi(parts.form), nullptr, true);
}

TanjyouForm::~TanjyouForm() = default;

void TanjyouForm::SetLabelText(BirthLabel label, std::u16string_view text) {
  const std::wstring wide = Wide(text);
  SetWindowTextW(parts_->Label(label), wide.c_str());
}

void TanjyouForm::ShowEgg(int outcomeIndex) { parts_->ShowPicture(outcomeIndex); }

void TanjyouForm::SetToolTip(std::u16string_view text) {
  Parts& parts = *parts_;
  parts.toolTipText = Wide(text);
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = parts.form;
  tool.uId = reinterpret_cast<UINT_PTR>(parts.image1);
  tool.lpszText = parts.toolTipText.data();
  SendMessageW(parts.toolTip, parts.toolAdded ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0,
               reinterpret_cast<LPARAM>(&tool));
  parts.toolAdded = true;
}

void TanjyouForm::Show() {
  if (parts_->host == Host::Wine) {
    // Wine asks the X server for the focus with the time of the thread's last
    // message, here the key that closed the hatch box, which is older than the
    // box's going: the X server would refuse it and the keys (Alt+F4) go
    // nowhere. Activated from the event loop, the time is the present.
    ShowWindow(parts_->form, SW_SHOWNA);
    UpdateWindow(parts_->form);
    PostMessageW(parts_->form, kActivateBirthWindow, 0, 0);
    return;
  }
  ShowWindow(parts_->form, SW_SHOW);
  UpdateWindow(parts_->form);
  SetForegroundWindow(parts_->form);
}

void* TanjyouForm::Handle() const { return parts_->form; }

int TanjyouForm::Dpi() const { return parts_->dpi; }

std::u16string TanjyouForm::LabelText(BirthLabel label) const { return TextOf(parts_->Label(label)); }

std::u16string TanjyouForm::ToolTipText() const {
  if (parts_->toolTip == nullptr || !parts_->toolAdded) return {};
  std::array<wchar_t, 256> buffer{};
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = parts_->form;
  tool.uId = reinterpret_cast<UINT_PTR>(parts_->image1);
  tool.lpszText = buffer.data();
  SendMessageW(parts_->toolTip, TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&tool));
  return FromWide(buffer.data());
}

}  // namespace punitama::win32
