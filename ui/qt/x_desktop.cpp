#include "ui/qt/x_desktop.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace punitama::qt::x11 {

namespace {

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
      nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  free(reply);  // NOLINT: xcb replies come from malloc
  return atom;
}

xcb_window_t Root(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// A message to the window manager about one of our windows (EWMH root message).
void SendToWindowManager(xcb_connection_t* connection, xcb_window_t window, std::string_view type,
                         const std::array<std::uint32_t, 5>& data) {
  xcb_client_message_event_t event = {};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = Atom(connection, type);
  for (std::size_t i = 0; i < data.size(); ++i) event.data.data32[i] = data[i];
  xcb_send_event(connection, 0, Root(connection),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
}

}  // namespace

void ClearShape(const QWidget& window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  for (const xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT})
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0, 0,
                         nullptr);
  xcb_flush(connection);
}

void Activate(const QWidget& window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return;
  // Source 2 is a pager or taskbar: window managers that hold back focus
  // requests from programs still restore and focus the window for these.
  constexpr std::uint32_t kSourcePager = 2;
  SendToWindowManager(connection, static_cast<xcb_window_t>(window.winId()), "_NET_ACTIVE_WINDOW",
                      {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
}

void NameDesktopEntry(const QWidget& window, std::string_view entry) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      Atom(connection, "_KDE_NET_WM_DESKTOP_FILE"), Atom(connection, "UTF8_STRING"), 8,
                      static_cast<std::uint32_t>(entry.size()), entry.data());
  xcb_flush(connection);
}

void SkipTaskbar(const QWidget& window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return;
  // Qt keeps what it finds there when it adds its own states at the map.
  const xcb_atom_t skip = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
  xcb_change_property(connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window.winId()),
                      Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &skip);
  xcb_flush(connection);
}

void AskForAttention(const QWidget& window, bool ask) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return;
  constexpr std::uint32_t kRemove = 0;
  constexpr std::uint32_t kAdd = 1;
  constexpr std::uint32_t kSourceApplication = 1;
  SendToWindowManager(connection, static_cast<xcb_window_t>(window.winId()), "_NET_WM_STATE",
                      {ask ? kAdd : kRemove, Atom(connection, "_NET_WM_STATE_DEMANDS_ATTENTION"), 0,
                       kSourceApplication, 0});
}

std::optional<QMargins> FrameExtents(const QWidget& window, std::chrono::milliseconds wait) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  SendToWindowManager(connection, id, "_NET_REQUEST_FRAME_EXTENTS", {0, 0, 0, 0, 0});
  // The window manager sets the property on the unmapped window in its own
  // time; ask again until it is there.
  constexpr auto kPoll = std::chrono::milliseconds(5);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    if (reply != nullptr) {
      std::optional<QMargins> margins;
      if (reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        margins = QMargins(static_cast<int>(value[0]), static_cast<int>(value[2]), static_cast<int>(value[1]),
                           static_cast<int>(value[3]));
      }
      free(reply);  // NOLINT: xcb replies come from malloc
      if (margins) return margins;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kPoll);
  }
}

}  // namespace punitama::qt::x11
