// The birth window at every display scale: laid out in device pixels at its
// own scale, texts at that scale's size and inside their labels, the picture
// enlarged by whole pixels only, and all of it again on a move to a monitor
// of another scale. Run at the prefix's scale (PUNITAMA_EXPECT_DPI says which
// it must be, so a program the system treats as unaware fails) and then at
// each other one through the message the system sends on such a move.
#include <windows.h>
// Everything else after <windows.h>.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "assets/win32/picture_set.h"
#include "pet/hatch_outcome.h"
#include "support/win32_bitmap.h"
#include "ui/form_design.h"
#include "ui/win32/dpi.h"
#include "ui/win32/tanjyou_form.h"
#include "ui/win32/wide.h"
#include "ui/win32/win32_platform.h"

namespace punitama::win32 {
namespace {

namespace design = TanjyouFormDesign;

HINSTANCE Self() { return GetModuleHandleW(nullptr); }

RECT Expected(const TwipRect& twips, int dpi) {
  return {TwipsToPixelsAt(twips.Left, dpi), TwipsToPixelsAt(twips.Top, dpi),
          TwipsToPixelsAt(twips.Left + twips.Width, dpi), TwipsToPixelsAt(twips.Top + twips.Height, dpi)};
}

// A child's rectangle in its parent's client coordinates.
RECT ChildRect(HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

void ExpectRect(const RECT& actual, const RECT& expected, const char* what) {
  EXPECT_TRUE(EqualRect(&actual, &expected) != FALSE)
      << what << " at " << Describe(actual) << ", expected " << Describe(expected);
}

LONG FontHeight(HWND control) {
  auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  LOGFONTW log{};
  if (font == nullptr || GetObjectW(font, sizeof log, &log) == 0) return 0;
  return log.lfHeight;
}

// The rectangle the label's text takes in its own font, wrapped at its width
// where the label wraps.
RECT TextRect(HWND label, std::u16string_view text, bool wrap) {
  HDC dc = GetDC(label);
  auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
  HGDIOBJ old = SelectObject(dc, font);
  RECT client{};
  GetClientRect(label, &client);
  RECT rect{0, 0, client.right, 0};
  const std::wstring wide = Wide(text);
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect,
            DT_CALCRECT | DT_LEFT | DT_NOPREFIX | (wrap ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE));
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  return rect;
}

class BirthWindowAtScale : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    emblem_ = LoadEmblemIcon(Self());
    TanjyouForm::RegisterWindowClass(Self(), emblem_);
    birth_ = std::make_unique<TanjyouForm>(Self(), emblem_, DetectHost(), [] {});
    form_ = static_cast<HWND>(birth_->Handle());
    birth_->SetLabelText(BirthLabel::Label2, HatchOutcomeAt(0).CreatureName);
    birth_->SetLabelText(BirthLabel::Label3, HatchOutcomeAt(0).Comment);
  }

  void TearDown() override {
    birth_.reset();
    DestroyIcon(emblem_);
  }

  HWND Child(int id) const { return GetDlgItem(form_, id); }

  // The monitor's scale changed under the window, as on a move to another.
  void MoveToScale(int dpi) {
    RECT window{};
    GetWindowRect(form_, &window);
    RECT suggested{window.left, window.top, window.left + 10, window.top + 10};
    SendMessageW(form_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  }

  void ExpectLaidOutAt(int dpi);

  HICON emblem_ = nullptr;
  std::unique_ptr<TanjyouForm> birth_;
  HWND form_ = nullptr;
};

void BirthWindowAtScale::ExpectLaidOutAt(int dpi) {
  SCOPED_TRACE(std::to_string(dpi) + " dpi");
  EXPECT_EQ(birth_->Dpi(), dpi);

  // The client area and every control in proportion: the twips at this scale.
  RECT client{};
  GetClientRect(form_, &client);
  EXPECT_EQ(client.right, TwipsToPixelsAt(design::ClientWidth, dpi));
  EXPECT_EQ(client.bottom, TwipsToPixelsAt(design::ClientHeight, dpi));
  ExpectRect(ChildRect(Child(kImage1Id)), Expected(design::Image1, dpi), "Image1");
  ExpectRect(ChildRect(Child(kLabel1Id)), Expected(design::Label1, dpi), "Label1");
  ExpectRect(ChildRect(Child(kLabel2Id)), Expected(design::Label2, dpi), "Label2");
  ExpectRect(ChildRect(Child(kLabel3Id)), Expected(design::Label3, dpi), "Label3");
  for (int id : {kImage1Id, kLabel1Id, kLabel2Id, kLabel3Id}) {
    const RECT child = ChildRect(Child(id));
    RECT inside{};
    IntersectRect(&inside, &child, &client);
    EXPECT_TRUE(EqualRect(&inside, &child)) << "control " << id << " is clipped by the client area";
  }

  // Fonts at this scale's size.
  EXPECT_EQ(FontHeight(Child(kLabel1Id)), -PointsToPixels(design::Label1Font.PointSize, dpi));
  EXPECT_EQ(FontHeight(Child(kLabel2Id)), -PointsToPixels(design::Label2Font.PointSize, dpi));
  EXPECT_EQ(FontHeight(Child(kLabel3Id)), -PointsToPixels(design::Label3Font.PointSize, dpi));

  // Every text inside its label, and the three never on top of one another:
  // "命名！" ends before the name begins, the name's line above the comment.
  const RECT label1 = ChildRect(Child(kLabel1Id));
  const RECT label2 = ChildRect(Child(kLabel2Id));
  const RECT label3 = ChildRect(Child(kLabel3Id));
  const RECT fixed = TextRect(Child(kLabel1Id), design::Label1Text, false);
  EXPECT_LE(fixed.right, label1.right - label1.left);
  EXPECT_LE(fixed.bottom, label1.bottom - label1.top);
  EXPECT_LE(label1.left + fixed.right, label2.left);
  RECT inner{};
  GetClientRect(Child(kLabel3Id), &inner);
  for (const HatchOutcome& outcome : HatchOutcomes()) {
    SCOPED_TRACE("outcome " + std::to_string(outcome.Index));
    const RECT name = TextRect(Child(kLabel2Id), outcome.CreatureName, false);
    EXPECT_LE(name.right, label2.right - label2.left);
    EXPECT_LE(label2.top + name.bottom, label3.top);
    const RECT comment = TextRect(Child(kLabel3Id), outcome.Comment, true);
    EXPECT_LE(comment.right, inner.right);
    EXPECT_LE(comment.bottom, inner.bottom);
  }

  // The picture: its box, white round a picture of whole device pixels, in
  // the middle.
  const int scale = PicturePixelScale(dpi);
  const RECT box = Expected(design::Image1, dpi);
  for (int index : {0, 7, 19}) {
    SCOPED_TRACE("Egg(" + std::to_string(index) + ")");
    birth_->ShowEgg(index);
    auto shown = reinterpret_cast<HBITMAP>(SendMessageW(Child(kImage1Id), STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(shown, nullptr);
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> pixels = testing::BitmapPixels(shown, &width, &height);
    ASSERT_EQ(width, box.right - box.left);
    ASSERT_EQ(height, box.bottom - box.top);
    HBITMAP source = LoadEggPicture(Self(), index);
    int sourceWidth = 0;
    int sourceHeight = 0;
    const std::vector<std::uint32_t> original = testing::BitmapPixels(source, &sourceWidth, &sourceHeight);
    DeleteObject(source);
    ASSERT_EQ(sourceWidth, 64);
    const int left = (width - 64 * scale) / 2;
    const int top = (height - 64 * scale) / 2;
    EXPECT_LE(std::abs((width - left - 64 * scale) - left), 1) << "not centred across";
    EXPECT_LE(std::abs((height - top - 64 * scale) - top), 1) << "not centred down";
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int u = x - left;
        const int v = y - top;
        const bool inPicture = u >= 0 && v >= 0 && u < 64 * scale && v < 64 * scale;
        const std::uint32_t expected =
            inPicture ? original[static_cast<std::size_t>((v / scale) * 64 + u / scale)] : design::BackColor;
        if (pixels[static_cast<std::size_t>(y * width + x)] != expected && wrong++ < 5) {
          ADD_FAILURE() << "pixel " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

int ExpectedDpi() {
  const char* wanted = std::getenv("PUNITAMA_EXPECT_DPI");
  return wanted != nullptr ? std::atoi(wanted) : 0;
}

TEST_F(BirthWindowAtScale, IsLaidOutAtTheScaleOfItsMonitor) {
  const int dpi = WindowDpi(form_);
  if (ExpectedDpi() != 0) {
    EXPECT_EQ(dpi, ExpectedDpi()) << "the system does not treat the program as aware";
  }
  ExpectLaidOutAt(dpi);
}

TEST_F(BirthWindowAtScale, IsLaidOutAgainOnAMoveToAnotherScale) {
  for (int dpi : {120, 144, 168, 192, 96}) {
    MoveToScale(dpi);
    ExpectLaidOutAt(dpi);
  }
}

// The tool tip's text at the window's scale: the system's status font, sized
// for it.
TEST_F(BirthWindowAtScale, ToolTipFontFollowsTheScale) {
  birth_->SetToolTip(u"得点：100点");
  HWND tip = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) {
        wchar_t name[64]{};
        GetClassNameW(window, name, 64);
        if (std::wstring(name) == TOOLTIPS_CLASSW) *reinterpret_cast<HWND*>(found) = window;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&tip));
  ASSERT_NE(tip, nullptr);
  MoveToScale(96);
  const LONG at96 = FontHeight(tip);
  ASSERT_NE(at96, 0);
  MoveToScale(192);
  EXPECT_NEAR(static_cast<double>(FontHeight(tip)), 2.0 * at96, 1.0);
  EXPECT_EQ(birth_->ToolTipText(), u"得点：100点");
}

// The hatch box at the system's scale for this aware program: its message in
// the system's message font sized for the scale, all of it inside the box.
struct BoxSeen {
  bool found = false;
  LONG fontHeight = 0;
  RECT text{};
  RECT needed{};
  RECT box{};
};
BoxSeen g_box;

BOOL CALLBACK FindMessageText(HWND child, LPARAM found) {
  wchar_t name[16]{};
  GetClassNameW(child, name, 16);
  if (lstrcmpiW(name, L"Static") == 0 && GetWindowTextLengthW(child) > 10)
    *reinterpret_cast<HWND*>(found) = child;
  return TRUE;
}

void CALLBACK LookAtTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) {
        wchar_t name[16]{};
        GetClassNameW(window, name, 16);
        if (std::wstring(name) == L"#32770" && IsWindowVisible(window))
          *reinterpret_cast<HWND*>(found) = window;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&box));
  if (box == nullptr) return;
  KillTimer(nullptr, timer);
  HWND text = nullptr;
  EnumChildWindows(box, FindMessageText, reinterpret_cast<LPARAM>(&text));
  if (text != nullptr) {
    g_box.found = true;
    g_box.fontHeight = FontHeight(text);
    GetWindowRect(text, &g_box.text);
    GetClientRect(box, &g_box.box);
    MapWindowPoints(box, nullptr, reinterpret_cast<POINT*>(&g_box.box), 2);
    wchar_t message[256]{};
    GetWindowTextW(text, message, 256);
    const std::wstring wide(message);
    g_box.needed = TextRect(text, FromWide(wide), true);
  }
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST(HatchBoxAtScale, MessageInTheScalesFontInsideTheBox) {
  const int dpi = SystemDpi();
  Win32Platform platform(Self(), DetectHost());
  SetTimer(nullptr, 0, 50, LookAtTheBox);
  platform.ShowMessageBox(u"卵が熟したみたいです！あなたは卵のからを割りました。", u"ぷにたま");
  ASSERT_TRUE(g_box.found);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  EXPECT_EQ(g_box.fontHeight, metrics.lfMessageFont.lfHeight);
  // The system's message font is 9 points (Windows) or 8 (Wine) at any scale.
  const double points = std::abs(g_box.fontHeight) * 72.0 / dpi;
  EXPECT_GE(points, 7.5) << g_box.fontHeight << " px at " << dpi << " dpi";
  EXPECT_LE(points, 10.0) << g_box.fontHeight << " px at " << dpi << " dpi";
  RECT inside{};
  IntersectRect(&inside, &g_box.text, &g_box.box);
  EXPECT_TRUE(EqualRect(&inside, &g_box.text)) << "the message is clipped by the box";
  EXPECT_LE(g_box.needed.right, g_box.text.right - g_box.text.left);
  EXPECT_LE(g_box.needed.bottom, g_box.text.bottom - g_box.text.top);
}

}  // namespace
}  // namespace punitama::win32
