#pragma once
// The selected command on the taskbar button itself, for taskbars that show
// no captions (Windows 11 by default, and any taskbar set to combine
// buttons): the command's glyph as the button's overlay icon, with the
// command's caption as its description. Follows the shell's protocol: the
// taskbar list object is made and initialised only once the registered
// "TaskbarButtonCreated" message has come, and made again each time it comes
// again (Explorer restarted). <windows.h> stays inside the .cpp.

#include <functional>
#include <memory>
#include <string_view>

namespace punitama::win32 {

class TaskbarOverlay {
 public:
  // Makes a taskbar list object: an ITaskbarList3 with one reference for the
  // caller, or null. The default asks COM for the shell's.
  using ListMaker = std::function<void*()>;

  // instance: the HINSTANCE whose resources hold the glyphs.
  explicit TaskbarOverlay(void* instance, ListMaker makeList = {});
  ~TaskbarOverlay();
  TaskbarOverlay(const TaskbarOverlay&) = delete;
  TaskbarOverlay& operator=(const TaskbarOverlay&) = delete;

  // The registered message id of "TaskbarButtonCreated".
  unsigned ButtonCreatedMessage() const;

  // The window whose button carries the overlay, at its display scale; lets
  // the taskbar's message through even when the program runs elevated.
  void Attach(void* window, int dpi);
  // The window is going: no more calls reach the taskbar.
  void Detach();

  // The taskbar made the window's button (again): a fresh list object, HrInit,
  // then the overlay for the command shown now.
  void ButtonCreated();

  // The glyph of `command` (1 to 5) with `description`, or none for 0.
  void Show(int command, std::u16string_view description);

  // The window moved to a monitor of another scale: the glyph at its size.
  void SetDpi(int dpi);

  // What is shown now, for the test build's observer: the command, 0 for none.
  int Shown() const;
  // Whether a taskbar list object answered HrInit.
  bool HasTaskbar() const;

  struct Parts;

 private:
  std::unique_ptr<Parts> parts_;
};

}  // namespace punitama::win32
