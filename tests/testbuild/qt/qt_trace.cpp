/*
 * Answers the trace's questions about the Qt desktop from the live widgets. Each method fetches
 * its window from the platform at every call and gives the empty text while there is none, and
 * TracePlatform then writes no read line.
 */
#include "tests/testbuild/qt/qt_trace.h"

#include <QLabel>
#include <QWidget>

#include "assets/asset_ids.h"
#include "ui/qt/tanjyou_form.h"

namespace punitama::qt {

namespace {

constexpr int kIconSize = 32;

QImage IconImage(const QIcon& icon) {
  // Both sides of a comparison go through the same size and pixel format, so that operator==
  // weighs the pictures alone.
  return icon.pixmap(kIconSize, kIconSize).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

std::string QtTraceReadBack::MainCaption() {
  const QWidget* window = platform_.MainWindow();
  return window != nullptr ? window->windowTitle().toStdString() : std::string();
}

std::string QtTraceReadBack::MainIcons() {
  const QWidget* window = platform_.MainWindow();
  if (window == nullptr) return {};
  const QImage shown = IconImage(window->windowIcon());
  if (shown == IconImage(platform_.EmblemIcon())) return "emblem";
  for (int k = 0; k < PUNITAMA_EGG_ICON_COUNT; ++k) {
    if (shown == IconImage(platform_.EggIcon(k))) return "egg" + std::to_string(k);
  }
  return "unknown";
}

std::string QtTraceReadBack::MainPlace() {
  const QWidget* window = platform_.MainWindow();
  if (window == nullptr) return {};
  const QRect frame = window->frameGeometry();
  // QRect's right() is left + width - 1, so 1 is added to give the edge just past the frame: left
  // 10 and width 100 give 109, written as 110.
  return std::to_string(frame.left()) + ' ' + std::to_string(frame.top()) + ' ' +
         std::to_string(frame.right() + 1) + ' ' + std::to_string(frame.bottom() + 1);
}

std::string QtTraceReadBack::BirthLabelText(BirthLabel label) {
  TanjyouForm* form = platform_.BirthWindow();
  if (form == nullptr) return {};
  const QLabel& shown = label == BirthLabel::Label1   ? form->Label1()
                        : label == BirthLabel::Label2 ? form->Label2()
                                                      : form->Label3();
  return shown.text().toStdString();
}

std::string QtTraceReadBack::BirthToolTip() {
  TanjyouForm* form = platform_.BirthWindow();
  return form != nullptr ? form->Image1().toolTip().toStdString() : std::string();
}

}  // namespace punitama::qt
