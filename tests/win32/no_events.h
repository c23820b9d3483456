#pragma once
// A game that takes no notice of its desktop's events, for tests that drive
// the desktop's windows themselves.

#include <cstdint>

#include "ui/platform.h"

namespace punitama::win32 {

class NoEvents final : public FormEvents {
 public:
  void Timer() override {}
  void KeyDown(std::int16_t) override {}
  void TanjyouFormQueryUnload() override {}
  void SessionEnding() override {}
};

}  // namespace punitama::win32
