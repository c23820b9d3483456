#pragma once
// What the Win32 windows themselves hold, for the test builds' trace: the
// caption, both icons read back with WM_GETICON and told apart by their
// pixels, the window's place, the birth window's texts and tool tip.

#include <string>

#include "tests/testbuild/trace_platform.h"
#include "ui/win32/win32_platform.h"

namespace punitama::win32 {

// What an icon handle shows, recognised by its pixels: "egg<K>" for egg icon
// K, "emblem", or "unknown".
std::string RecogniseIcon(void* icon);

class Win32TraceReadBack final : public TraceReadBack {
 public:
  explicit Win32TraceReadBack(const Win32Platform& platform) : platform_(platform) {}

  std::string MainCaption() override;
  // The big icon, then the small one.
  std::string MainIcons() override;
  std::string MainPlace() override;
  std::string BirthLabelText(BirthLabel label) override;
  std::string BirthToolTip() override;

 private:
  const Win32Platform& platform_;
};

}  // namespace punitama::win32
