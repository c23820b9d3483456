#pragma once
// What both Qt windows share: the game's texts as Qt's, and the key that
// closes a window.

#include <QKeyEvent>
#include <QString>
#include <string_view>

namespace punitama::qt {

inline QString FromU16(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Alt+F4 closes the active window. Window managers usually take it first, but
// one that has no such binding, or is busy regrabbing its keys after a keyboard
// change, lets it through to the window, and then the window closes itself.
inline bool IsCloseKey(const QKeyEvent& event) {
  return event.key() == Qt::Key_F4 && event.modifiers().testFlag(Qt::AltModifier);
}

}  // namespace punitama::qt
