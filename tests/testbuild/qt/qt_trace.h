#pragma once
// What the Qt windows themselves hold, for the test builds' trace: the
// window's title and icon, its place, the birth window's texts.

#include <QImage>
#include <array>
#include <string>

#include "tests/testbuild/trace_platform.h"
#include "ui/qt/qt_platform.h"

namespace punitama::qt {

class QtTraceReadBack final : public TraceReadBack {
 public:
  explicit QtTraceReadBack(const QtPlatform& platform) : platform_(platform) {}

  std::string MainCaption() override;
  // The window icon compared pixel for pixel with the icons loaded at start.
  std::string MainIcons() override;
  std::string MainPlace() override;
  std::string BirthLabelText(BirthLabel label) override;
  std::string BirthToolTip() override;

 private:
  const QtPlatform& platform_;
};

}  // namespace punitama::qt
