// What Windows players get, run under Wine: the desktop told that it runs on
// Windows, started as the game starts it (Load, then shown) and taken through
// the hatch to the birth window. Wine's own way is the end-to-end tests'.
#include <windows.h>
// Everything else after <windows.h>.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "pet/pet_state.h"
#include "pet/random_source.h"
#include "ui/form_design.h"
#include "ui/hatch.h"
#include "ui/main_form.h"
#include "ui/off_screen.h"
#include "ui/win32/dpi.h"
#include "ui/win32/wide.h"
#include "ui/win32/win32_platform.h"
#include "win32/no_events.h"

namespace punitama::win32 {
namespace {

HINSTANCE Self() { return GetModuleHandleW(nullptr); }

std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

class WindowsHost : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_ = std::make_unique<Win32Platform>(Self(), Host::Windows);
    platform_->CreateMainForm(events_, CommandCaption(0));
    form_.emplace(pet_, random_, *platform_, 1);
    form_->Load();
    platform_->ShowMainForm();
    window_ = static_cast<HWND>(platform_->MainWindowHandle());
    ASSERT_NE(window_, nullptr);
  }

  PetState pet_;
  RandomGenerator random_;
  NoEvents events_;
  std::unique_ptr<Win32Platform> platform_;
  std::optional<MainForm> form_;
  HWND window_ = nullptr;
};

TEST_F(WindowsHost, MainFormHasAFixedBorderAndTheSystemMenuButNoMinimiseOrMaximiseBox) {
  const LONG style = GetWindowLongW(window_, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0) << std::hex << style;
  EXPECT_NE(GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
  // Close stays for Alt+Space and the taskbar's menu; nothing that would
  // move, size or minimise the window is offered.
  HMENU menu = GetSystemMenu(window_, FALSE);
  ASSERT_NE(menu, nullptr);
  const UINT close = GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND);
  ASSERT_NE(close, ~0U);
  EXPECT_EQ(close & (MF_DISABLED | MF_GRAYED), 0U);
  for (int command : {SC_MOVE, SC_SIZE, SC_MINIMIZE})
    EXPECT_EQ(GetMenuState(menu, static_cast<UINT>(command), MF_BYCOMMAND), ~0U)
        << "system menu entry " << std::hex << command;
}

TEST_F(WindowsHost, MainFormLiesWhollyOffEveryScreenAtTheLayoutsPlaceAndIsNeverMinimised) {
  RECT rect{};
  GetWindowRect(window_, &rect);
  const int dpi = WindowDpi(window_);
  EXPECT_TRUE(IsWindowVisible(window_));
  EXPECT_EQ(rect.left, OffScreenPlace(TwipsToPixelsAt(kOffScreenTwips, dpi), rect.right - rect.left,
                                      GetSystemMetrics(SM_XVIRTUALSCREEN)))
      << Describe(rect);
  EXPECT_EQ(rect.top, OffScreenPlace(TwipsToPixelsAt(kOffScreenTwips, dpi), rect.bottom - rect.top,
                                     GetSystemMetrics(SM_YVIRTUALSCREEN)))
      << Describe(rect);
  EXPECT_EQ(MonitorFromRect(&rect, MONITOR_DEFAULTTONULL), nullptr) << Describe(rect) << " lies on a monitor";

  // What the taskbar asks of the active window on a click on its button.
  SendMessageW(window_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_FALSE(IsIconic(window_));
  RECT after{};
  GetWindowRect(window_, &after);
  EXPECT_TRUE(EqualRect(&rect, &after) != FALSE) << Describe(after);
}

struct BoxSeen {
  bool found = false;
  RECT rect{};
};
BoxSeen g_box;

// Inside the box's modal loop: where the box is, then OK.
void CALLBACK AnswerTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindWindowW(L"#32770", Wide(kHatchTitle).c_str());
  if (box == nullptr || IsWindowVisible(box) == FALSE) return;
  KillTimer(nullptr, timer);
  g_box.found = true;
  GetWindowRect(box, &g_box.rect);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST_F(WindowsHost, TheHatchBoxIsCentredOnTheScreenAndTheBirthWindowIsActiveAsSoonAsItIsShown) {
  g_box = {};
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, AnswerTheBox);
  HatchEgg(pet_, *platform_);
  KillTimer(nullptr, timer);
  ASSERT_TRUE(g_box.found);
  // Centred on the screen, not over mainForm, which no screen shows.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& area = monitor.rcWork;
  EXPECT_LE(std::abs((g_box.rect.left + g_box.rect.right) - (area.left + area.right)), 2)
      << "box " << Describe(g_box.rect) << ", work area " << Describe(area);
  EXPECT_LE(std::abs((g_box.rect.top + g_box.rect.bottom) - (area.top + area.bottom)), 2)
      << "box " << Describe(g_box.rect) << ", work area " << Describe(area);

  // No message has been handled since the hatch returned: the birth window
  // took the keys on its own showing, not from the event loop.
  ASSERT_NE(platform_->Birth(), nullptr);
  auto birth = static_cast<HWND>(platform_->Birth()->Handle());
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_TRUE(IsWindowVisible(birth));
  EXPECT_EQ(GetForegroundWindow(), birth);
  EXPECT_EQ(GetActiveWindow(), birth);
}

}  // namespace
}  // namespace punitama::win32
