/*
 * Keeps a command's glyph as the overlay icon of a window's taskbar button. Attach names the
 * window, and ButtonCreated, to be called when the registered message arrives, obtains the list
 * object and draws. Show and SetDpi record the new state first and then draw through Apply, which
 * does nothing while there is no list or window. So a command chosen before the button exists is
 * remembered and appears once ButtonCreated runs.
 */
#include "ui/win32/taskbar_overlay.h"

#include <windows.h>
// Everything else after <windows.h>.
#include <shobjidl.h>

#include <array>
#include <string>

#include "assets/asset_ids.h"
#include "assets/win32/picture_set.h"
#include "ui/win32/dpi.h"
#include "ui/win32/wide.h"

namespace punitama::win32 {

namespace {

constexpr int kGlyphCount = PUNITAMA_GLYPH_COUNT;

void* MakeShellTaskbarList() {
  ITaskbarList3* list = nullptr;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                              reinterpret_cast<void**>(&list)))) {
    return nullptr;
  }
  return list;
}

}  // namespace

struct TaskbarOverlay::Parts {
  HINSTANCE instance = nullptr;
  ListMaker makeList;
  UINT buttonCreated = 0;
  bool comTried = false;
  // Set only when CoInitializeEx succeeded, since only a successful call may be balanced by
  // CoUninitialize.
  bool comStarted = false;

  HWND window = nullptr;
  ITaskbarList3* list = nullptr;
  int dpi = 96;
  // Loaded at the size the taskbar wants at `dpi`.
  std::array<HICON, kGlyphCount> glyphs{};
  int glyphSize = 0;

  int command = 0;
  std::wstring description;

  ~Parts() {
    // The list is a COM object, so it must be released before COM is shut down.
    ReleaseList();
    FreeGlyphs();
    if (comStarted) CoUninitialize();
  }

  void ReleaseList() {
    if (list != nullptr) list->Release();
    list = nullptr;
  }

  void FreeGlyphs() {
    for (HICON& glyph : glyphs) {
      if (glyph != nullptr) DestroyIcon(glyph);
      glyph = nullptr;
    }
    glyphSize = 0;
  }

  // `wanted` counts from 1, and `at` throws for anything outside the array. Icons are loaded on
  // first use and kept; a change of size drops them all, so no two sizes mix. A load that gave
  // null is tried again at the next call.
  HICON Glyph(int wanted) {
    const int size = SmallIconSize(dpi);
    if (size != glyphSize) {
      FreeGlyphs();
      glyphSize = size;
    }
    HICON& glyph = glyphs.at(static_cast<std::size_t>(wanted - 1));
    if (glyph == nullptr) glyph = LoadCommandGlyph(instance, wanted, size);
    return glyph;
  }

  // The taskbar keeps a copy of the icon, so ours can change or go afterwards.
  void Apply() {
    if (list == nullptr || window == nullptr) return;
    if (command == 0) {
      // A null icon takes the overlay off the button.
      list->SetOverlayIcon(window, nullptr, nullptr);
    } else {
      list->SetOverlayIcon(window, Glyph(command), description.c_str());
    }
  }
};

TaskbarOverlay::TaskbarOverlay(void* instance, ListMaker makeList) : parts_(std::make_unique<Parts>()) {
  Parts& parts = *parts_;
  parts.instance = static_cast<HINSTANCE>(instance);
  parts.makeList = makeList ? std::move(makeList) : ListMaker(MakeShellTaskbarList);
  parts.buttonCreated = RegisterWindowMessageW(L"TaskbarButtonCreated");
}

TaskbarOverlay::~TaskbarOverlay() = default;

unsigned TaskbarOverlay::ButtonCreatedMessage() const { return parts_->buttonCreated; }

void TaskbarOverlay::Attach(void* window, int dpi) {
  Parts& parts = *parts_;
  parts.window = static_cast<HWND>(window);
  parts.dpi = dpi;
  // An elevated program would otherwise not hear from Explorer, which runs
  // with less privilege. Windows 7 and later.
  using Filter = BOOL(WINAPI*)(HWND, UINT, DWORD, PCHANGEFILTERSTRUCT);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  auto filter = user32 != nullptr ? reinterpret_cast<Filter>(reinterpret_cast<void*>(
                                        GetProcAddress(user32, "ChangeWindowMessageFilterEx")))
                                  : nullptr;
  if (filter != nullptr && parts.buttonCreated != 0) {
    filter(parts.window, parts.buttonCreated, MSGFLT_ALLOW, nullptr);
  }
}

// The command and the loaded glyphs stay, so a later Attach followed by ButtonCreated shows the
// same command again.
void TaskbarOverlay::Detach() {
  parts_->ReleaseList();
  parts_->window = nullptr;
}

void TaskbarOverlay::ButtonCreated() {
  Parts& parts = *parts_;
  if (parts.window == nullptr) return;
  // The old list goes first, so if making or initialising the new one fails, HasTaskbar answers
  // false and Apply draws nothing.
  parts.ReleaseList();
  // The taskbar list is an in-process COM object: this thread needs COM. Started
  // here, once the window is up, so that the window does not wait for it.
  if (!parts.comTried) {
    parts.comTried = true;
    parts.comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  }
  auto* list = static_cast<ITaskbarList3*>(parts.makeList());
  if (list == nullptr) return;
  // HrInit must succeed before other methods of the list are used. Until the list is stored in
  // Parts, its one reference has to be released here.
  if (FAILED(list->HrInit())) {
    list->Release();
    return;
  }
  parts.list = list;
  parts.Apply();
}

void TaskbarOverlay::Show(int command, std::u16string_view description) {
  Parts& parts = *parts_;
  // Numbers outside the glyphs count as no command, which keeps Glyph's index in range: with five
  // glyphs, 6 becomes 0.
  parts.command = command >= 1 && command <= kGlyphCount ? command : 0;
  parts.description = parts.command != 0 ? Wide(description) : std::wstring();
  parts.Apply();
}

void TaskbarOverlay::SetDpi(int dpi) {
  Parts& parts = *parts_;
  if (dpi == parts.dpi) return;
  parts.dpi = dpi;
  // With no command there is no glyph to resize; the next Show uses the stored dpi.
  if (parts.command != 0) parts.Apply();
}

int TaskbarOverlay::Shown() const { return parts_->command; }

bool TaskbarOverlay::HasTaskbar() const { return parts_->list != nullptr; }

}  // namespace punitama::win32
