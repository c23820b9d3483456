#pragma once
// The selected command as a number badge on the game's task, for Linux task
// managers that show no caption (Plasma's icons-only one, docks): the count
// of the Unity launcher entry of the game's desktop entry, announced on the
// session bus. Nothing is sent until there is something to show, and nothing
// but changes after that; the bus is never read, so it wakes nobody while
// the game idles. Without a session bus there is no badge, silently.

#include <QString>
#include <memory>
#include <string_view>

namespace punitama::qt {

// The session bus's address as the environment gives it ($DBUS_SESSION_BUS_ADDRESS,
// else the user's bus socket in $XDG_RUNTIME_DIR), or empty when there is none.
// Never "autolaunch:": a game has no business starting a bus of its own.
QString SessionBusAddress();

class LauncherBadge {
 public:
  // desktopEntry: the entry's name without ".desktop"; busAddress as above.
  LauncherBadge(std::string_view desktopEntry, QString busAddress);
  // Clears a badge still shown.
  ~LauncherBadge();
  LauncherBadge(const LauncherBadge&) = delete;
  LauncherBadge& operator=(const LauncherBadge&) = delete;

  // The badge shows `count`; 0 takes it away.
  void Show(int count);
  // Takes the badge away and waits until the bus has the message, for a
  // process about to end.
  void ClearNow();

 private:
  bool Send(int count);

  QString appUri_;
  QString busAddress_;
  bool connected_ = false;
  bool failed_ = false;
  int shown_ = 0;
};

}  // namespace punitama::qt
