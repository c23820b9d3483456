// The selected command on the taskbar button's corner: the calls the game
// makes on the taskbar list object, through a stand-in that records them and
// through the object Wine itself answers with.
#include <windows.h>
// Everything else after <windows.h>.
#include <gtest/gtest.h>
#include <shobjidl.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/win32/picture_set.h"
#include "pet/pet_state.h"
#include "support/win32_bitmap.h"
#include "ui/win32/dpi.h"
#include "ui/win32/taskbar_overlay.h"
#include "ui/win32/wide.h"
#include "ui/win32/win32_platform.h"
#include "win32/no_events.h"

namespace punitama::win32 {
namespace {

struct OverlayCall {
  HWND window;
  bool hasIcon;
  int iconSize;
  std::vector<std::uint32_t> iconPixels;
  std::wstring description;
  bool hasDescription;
};

// Top-down colour pixels of an icon, and its width.
std::vector<std::uint32_t> IconPixels(HICON icon, int* size) {
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return {};
  int height = 0;
  std::vector<std::uint32_t> pixels = punitama::testing::BitmapPixels(info.hbmColor, size, &height);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return pixels;
}

// The shell's taskbar list as the game meets it; records what it is asked.
// COM interfaces have no virtual destructor: the test owns the object and
// never deletes it through the interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class StandInTaskbarList final : public ITaskbarList3 {
 public:
  explicit StandInTaskbarList(HRESULT initResult) : initResult_(initResult) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id == IID_IUnknown || id == IID_ITaskbarList || id == IID_ITaskbarList2 || id == IID_ITaskbarList3) {
      *out = static_cast<ITaskbarList3*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }

  HRESULT STDMETHODCALLTYPE HrInit() override {
    ++inits;
    return initResult_;
  }
  HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND window, HICON icon, LPCWSTR description) override {
    OverlayCall call{
        window, icon != nullptr, 0, {}, description != nullptr ? description : L"", description != nullptr};
    // The taskbar copies the icon during the call; so does the stand-in.
    if (icon != nullptr) call.iconPixels = IconPixels(icon, &call.iconSize);
    calls.push_back(std::move(call));
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetProgressValue(HWND, ULONGLONG, ULONGLONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetProgressState(HWND, TBPFLAG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return S_OK; }

  ULONG references = 0;
  int inits = 0;
  std::vector<OverlayCall> calls;

 private:
  HRESULT initResult_;
};
#pragma GCC diagnostic pop

HINSTANCE Self() { return GetModuleHandleW(nullptr); }

UINT ButtonCreated() { return RegisterWindowMessageW(L"TaskbarButtonCreated"); }

std::vector<std::uint32_t> GlyphPixels(int command, int size) {
  HICON glyph = LoadCommandGlyph(Self(), command, size);
  int loaded = 0;
  std::vector<std::uint32_t> pixels = IconPixels(glyph, &loaded);
  DestroyIcon(glyph);
  return pixels;
}

// The game's desktop with stand-ins for the shell's taskbar list: every
// "TaskbarButtonCreated" makes a new one, as a restarted Explorer would.
class OverlayTest : public ::testing::Test {
 protected:
  void Start(HRESULT initResult = S_OK) {
    platform_ = std::make_unique<Win32Platform>(Self(), DetectHost(), [this, initResult]() -> void* {
      lists_.push_back(std::make_unique<StandInTaskbarList>(initResult));
      lists_.back()->AddRef();
      return lists_.back().get();
    });
    platform_->CreateMainForm(events_, CommandCaption(0));
    window_ = static_cast<HWND>(platform_->MainWindowHandle());
    ASSERT_NE(window_, nullptr);
  }

  void TaskbarMadeTheButton() { SendMessageW(window_, ButtonCreated(), 0, 0); }

  void Caption(int command) { platform_->SetMainCaption(CommandCaption(static_cast<std::int16_t>(command))); }

  // The glyph of `command` at the size the taskbar wants at `dpi`, with the
  // command's caption; or, for 0, no overlay at all.
  void ExpectOverlay(const OverlayCall& call, int command, int dpi) const {
    SCOPED_TRACE("command " + std::to_string(command) + " at " + std::to_string(dpi) + " dpi");
    EXPECT_EQ(call.window, window_);
    if (command == 0) {
      EXPECT_FALSE(call.hasIcon);
      EXPECT_FALSE(call.hasDescription);
      return;
    }
    ASSERT_TRUE(call.hasIcon);
    EXPECT_EQ(call.iconSize, SmallIconSize(dpi));
    EXPECT_EQ(call.iconPixels, GlyphPixels(command, SmallIconSize(dpi)));
    EXPECT_EQ(call.description, Wide(CommandCaption(static_cast<std::int16_t>(command))));
  }

  NoEvents events_;
  std::vector<std::unique_ptr<StandInTaskbarList>> lists_;
  std::unique_ptr<Win32Platform> platform_;
  HWND window_ = nullptr;
};

// The thread's COM apartment: STA, MTA, or none (CO_E_NOTINITIALIZED).
HRESULT Apartment(APTTYPE* type) {
  APTTYPEQUALIFIER qualifier{};
  return CoGetApartmentType(type, &qualifier);
}

TEST_F(OverlayTest, NothingReachesTheTaskbarBeforeItHasMadeTheButton) {
  APTTYPE type{};
  ASSERT_EQ(Apartment(&type), CO_E_NOTINITIALIZED);
  Start();
  Caption(2);
  EXPECT_TRUE(lists_.empty());
  EXPECT_EQ(platform_->Overlay().Shown(), 2);
  // Nor is COM started for it: the window does not wait for COM.
  EXPECT_EQ(Apartment(&type), CO_E_NOTINITIALIZED);
  // The button comes: COM, then the list object is made, initialised, and
  // shows what was selected meanwhile.
  TaskbarMadeTheButton();
  ASSERT_EQ(Apartment(&type), S_OK);
  EXPECT_TRUE(type == APTTYPE_STA || type == APTTYPE_MAINSTA) << type;
  ASSERT_EQ(lists_.size(), 1u);
  EXPECT_EQ(lists_[0]->inits, 1);
  ASSERT_EQ(lists_[0]->calls.size(), 1u);
  ExpectOverlay(lists_[0]->calls[0], 2, WindowDpi(window_));
}

TEST_F(OverlayTest, FollowsTheCaptionThroughEveryCommandAndBackToTheTitle) {
  Start();
  TaskbarMadeTheButton();
  ASSERT_EQ(lists_.size(), 1u);
  const int dpi = WindowDpi(window_);
  StandInTaskbarList& list = *lists_[0];
  const std::size_t before = list.calls.size();
  for (int command : {1, 2, 3, 4, 5, 0}) Caption(command);
  ASSERT_EQ(list.calls.size(), before + 6);
  for (int i = 0; i < 6; ++i)
    ExpectOverlay(list.calls[before + static_cast<std::size_t>(i)], (i + 1) % 6, dpi);
  // A caption that is no command's shows none.
  platform_->SetMainCaption(u"：あたためる ");
  ExpectOverlay(list.calls.back(), 0, dpi);
}

TEST_F(OverlayTest, ExplorerRestartedMakesAFreshListThatShowsTheCommandAgain) {
  Start();
  TaskbarMadeTheButton();
  Caption(3);
  TaskbarMadeTheButton();
  ASSERT_EQ(lists_.size(), 2u);
  // The old object is let go; the new one is initialised before any call.
  EXPECT_EQ(lists_[0]->references, 0u);
  EXPECT_EQ(lists_[1]->references, 1u);
  EXPECT_EQ(lists_[1]->inits, 1);
  ASSERT_EQ(lists_[1]->calls.size(), 1u);
  ExpectOverlay(lists_[1]->calls[0], 3, WindowDpi(window_));
  // Unloading the window lets the last one go too.
  platform_->UnloadMainForm();
  EXPECT_EQ(lists_[1]->references, 0u);
  Caption(4);
  EXPECT_EQ(lists_[1]->calls.size(), 1u);
}

TEST_F(OverlayTest, AListThatFailsToInitialiseIsNeverCalled) {
  Start(E_FAIL);
  TaskbarMadeTheButton();
  Caption(1);
  ASSERT_EQ(lists_.size(), 1u);
  EXPECT_EQ(lists_[0]->inits, 1);
  EXPECT_TRUE(lists_[0]->calls.empty());
  EXPECT_EQ(lists_[0]->references, 0u);
  EXPECT_FALSE(platform_->Overlay().HasTaskbar());
}

TEST_F(OverlayTest, AnotherScaleBringsTheGlyphDrawnForItsSize) {
  Start();
  TaskbarMadeTheButton();
  Caption(5);
  StandInTaskbarList& list = *lists_[0];
  for (int dpi : {120, 144, 192, 96}) {
    RECT suggested{-500, -500, -500, -500};
    SendMessageW(window_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    ExpectOverlay(list.calls.back(), 5, dpi);
  }
  // 16 to 32 pixels: each drawn for its size, none scaled.
  EXPECT_EQ(SmallIconSize(96), 16);
  EXPECT_EQ(SmallIconSize(192), 32);
}

// Wine's own taskbar list object, where Wine has one: the same calls succeed.
TEST(WineTaskbarList, AnswersTheCallsTheGameMakes) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ITaskbarList3* list = nullptr;
  const HRESULT made = CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                        reinterpret_cast<void**>(&list));
  if (FAILED(made)) {
    if (SUCCEEDED(com)) CoUninitialize();
    GTEST_SKIP() << "no taskbar list object here (0x" << std::hex << made << ")";
  }
  NoEvents events;
  Win32Platform platform(Self(), DetectHost());
  platform.CreateMainForm(events, CommandCaption(0));
  auto window = static_cast<HWND>(platform.MainWindowHandle());
  EXPECT_EQ(list->HrInit(), S_OK);
  HICON glyph = LoadCommandGlyph(Self(), 1, 16);
  EXPECT_EQ(list->SetOverlayIcon(window, glyph, L"：あたためる"), S_OK);
  EXPECT_EQ(list->SetOverlayIcon(window, nullptr, nullptr), S_OK);
  DestroyIcon(glyph);
  list->Release();
  // And through the game's own path.
  SendMessageW(window, ButtonCreated(), 0, 0);
  EXPECT_TRUE(platform.Overlay().HasTaskbar());
  platform.SetMainCaption(CommandCaption(4));
  EXPECT_EQ(platform.Overlay().Shown(), 4);
  platform.UnloadMainForm();
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace
}  // namespace punitama::win32
