/*
 * Speaks to the X server through xcb on the connection Qt already holds. The usual path is that
 * Connection() gives that connection, or null where Qt is not on X11, AtomOf() turns an enum value
 * into the server's atom, and the request goes out as a property change or, through
 * SendToWindowManager(), as a client message to the root window. Functions that need an answer
 * block until it arrives and hold it in a Reply. CanOpenDisplay() alone opens a connection of its
 * own, since it has to work before there is a QGuiApplication.
 */
#include "ui/qt/x_desktop.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace punitama::qt::x11 {

namespace {

// xcb replies come from malloc.
struct FreeReply {
  void operator()(void* reply) const { free(reply); }  // NOLINT(cppcoreguidelines-no-malloc)
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Null before the QGuiApplication exists and on another platform such as Wayland; callers then do
// nothing or return an empty answer. The connection stays Qt's, so it must not be disconnected
// here.
xcb_connection_t* Connection() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

// winId() creates the native window if the widget has none yet, so properties can be set on a
// widget that was never shown.
xcb_window_t Id(const QWidget& window) { return static_cast<xcb_window_t>(window.winId()); }

// These values index kAtomNames, so both lists must keep the same order, with kAtomCount last
// because it sizes the arrays. A value added without its name still compiles and leaves an empty
// name at the end.
enum Atom : std::size_t {
  kActiveWindow,
  kDesktopFile,
  kUtf8String,
  kFrameExtents,
  kRequestFrameExtents,
  kMotifHints,
  kWmState,
  kSkipTaskbar,
  kDemandsAttention,
  kIcccmState,
  kAtomCount
};
constexpr std::array<std::string_view, kAtomCount> kAtomNames = {"_NET_ACTIVE_WINDOW",
                                                                 "_KDE_NET_WM_DESKTOP_FILE",
                                                                 "UTF8_STRING",
                                                                 "_NET_FRAME_EXTENTS",
                                                                 "_NET_REQUEST_FRAME_EXTENTS",
                                                                 "_MOTIF_WM_HINTS",
                                                                 "_NET_WM_STATE",
                                                                 "_NET_WM_STATE_SKIP_TASKBAR",
                                                                 "_NET_WM_STATE_DEMANDS_ATTENTION",
                                                                 "WM_STATE"};

// Every atom the game names, interned together at the first need: all the
// requests go out before the first reply is read, one round trip in all.
xcb_atom_t AtomOf(xcb_connection_t* connection, Atom atom) {
  // Atoms are numbered by the server, so the cache is good for one connection only; another
  // connection pointer fills it again.
  static xcb_connection_t* internedOn = nullptr;
  static std::array<xcb_atom_t, kAtomCount> atoms = {};
  if (internedOn != connection) {
    std::array<xcb_intern_atom_cookie_t, kAtomCount> cookies = {};
    // The 0 (only_if_exists) makes the server create a name it does not know yet, so an atom is
    // there even if no other program has used it.
    for (std::size_t i = 0; i < kAtomCount; ++i)
      cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(kAtomNames[i].size()),
                                   kAtomNames[i].data());
    for (std::size_t i = 0; i < kAtomCount; ++i) {
      const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
      // A failed request is stored as XCB_ATOM_NONE and is not asked again on this connection.
      atoms[i] = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    internedOn = connection;
  }
  return atoms[atom];
}

// The root of the first screen in the server's setup data.
xcb_window_t Root(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// A message to the window manager about one of our windows (EWMH root message).
void SendToWindowManager(xcb_connection_t* connection, xcb_window_t window, Atom type,
                         const std::array<std::uint32_t, 5>& data) {
  // xcb_send_event() takes exactly 32 bytes from the pointer, the size of this struct; zeroing it
  // keeps stray memory out of the fields not set below.
  xcb_client_message_event_t event = {};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = AtomOf(connection, type);
  for (std::size_t i = 0; i < data.size(); ++i) event.data.data32[i] = data[i];
  // The message goes to the root, where the window manager listens with these substructure masks;
  // event.window tells it which window is meant.
  xcb_send_event(connection, 0, Root(connection),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
}

}  // namespace

bool CanOpenDisplay() {
  // xcb_connect() returns an object even when it fails, so the error is asked for separately and
  // the object is released in both cases. The null name means the DISPLAY variable.
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool usable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return usable;
}

void Flush() {
  if (xcb_connection_t* connection = Connection()) xcb_flush(connection);
}

void ClearShape(const QWidget& window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return;
  // Setting a list of zero rectangles makes the region empty. Removing the shape by a mask of None
  // would do the opposite and bring back the full rectangle.
  for (const xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT})
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, Id(window), 0, 0, 0,
                         nullptr);
  xcb_flush(connection);
}

void Activate(const QWidget& window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return;
  // Source 2 is a pager or taskbar: window managers that hold back focus
  // requests from programs still restore and focus the window for these.
  constexpr std::uint32_t kSourcePager = 2;
  SendToWindowManager(connection, Id(window), kActiveWindow, {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
}

void NameDesktopEntry(const QWidget& window, std::string_view entry) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return;
  // Format 8 makes the length a count of bytes, so the entry needs no terminating null.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, Id(window), AtomOf(connection, kDesktopFile),
                      AtomOf(connection, kUtf8String), 8, static_cast<std::uint32_t>(entry.size()),
                      entry.data());
  xcb_flush(connection);
}

void SkipTaskbar(const QWidget& window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return;
  // Qt keeps what it finds there when it adds its own states at the map.
  const xcb_atom_t skip = AtomOf(connection, kSkipTaskbar);
  // Appending keeps states already in the property. Writing it directly suits a window not yet
  // mapped; for a mapped one EWMH wants a client message, as AskForAttention() sends.
  xcb_change_property(connection, XCB_PROP_MODE_APPEND, Id(window), AtomOf(connection, kWmState),
                      XCB_ATOM_ATOM, 32, 1, &skip);
  xcb_flush(connection);
}

void AskForAttention(const QWidget& window, bool ask) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return;
  constexpr std::uint32_t kRemove = 0;
  constexpr std::uint32_t kAdd = 1;
  constexpr std::uint32_t kSourceApplication = 1;
  // The five values are the action, two atoms to change (0 where there is no second), the source
  // and an unused 0.
  SendToWindowManager(
      connection, Id(window), kWmState,
      {ask ? kAdd : kRemove, AtomOf(connection, kDemandsAttention), 0, kSourceApplication, 0});
}

std::optional<QMargins> FrameExtents(const QWidget& window, std::chrono::milliseconds wait) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return std::nullopt;
  const xcb_window_t id = Id(window);
  const xcb_atom_t extents = AtomOf(connection, kFrameExtents);
  SendToWindowManager(connection, id, kRequestFrameExtents, {0, 0, 0, 0, 0});
  // The window manager sets the property on the unmapped window in its own
  // time; ask again until it is there.
  constexpr auto kPoll = std::chrono::milliseconds(5);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // Only four 32-bit values, 16 bytes, count as an answer. A property not yet set comes back
    // with format 0 and sends the loop round again.
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 16) {
      const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
      // The property lists left, right, top, bottom, while QMargins takes left, top, right,
      // bottom. Values 1, 2, 30, 4 become QMargins(1, 30, 2, 4).
      return QMargins(static_cast<int>(value[0]), static_cast<int>(value[2]), static_cast<int>(value[1]),
                      static_cast<int>(value[3]));
    }
    // Tested after the read, so even a wait of zero asks once. The calling thread sleeps between
    // tries, and a silent window manager holds it for about the whole wait.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kPoll);
  }
}

void LimitWindowFunctions(const QWidget& window, std::uint32_t functions, std::uint32_t decorations) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return;
  const xcb_atom_t hintsAtom = AtomOf(connection, kMotifHints);
  if (hintsAtom == XCB_ATOM_NONE) return;
  constexpr std::uint32_t kFunctionsAndDecorations = 0x1 | 0x2;
  // The words are flags, functions, decorations, input mode and status. The flags, 0x1 | 0x2 = 3,
  // declare only functions and decorations as given, so the last two zeros have no effect.
  const std::array<std::uint32_t, 5> hints = {kFunctionsAndDecorations, functions, decorations, 0, 0};
  // Not flushed here; requests on one connection keep their order, so the hints still reach the
  // server before a map requested later.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, Id(window), hintsAtom, hintsAtom, 32, hints.size(),
                      hints.data());
}

std::vector<std::uint32_t> KeySymsOfKey(std::uint32_t keycode) {
  std::vector<std::uint32_t> syms;
  xcb_connection_t* connection = Connection();
  // X keycodes run from 8 to 255. The check also keeps the cast to eight bits from turning a
  // larger value into another key: 264 would become 8.
  if (connection == nullptr || keycode < 8 || keycode > 255) return syms;
  const auto code = static_cast<xcb_keycode_t>(keycode);
  const Reply<xcb_get_keyboard_mapping_reply_t> reply(
      xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, code, 1), nullptr));
  if (reply == nullptr) return syms;
  const xcb_keysym_t* first = xcb_get_keyboard_mapping_keysyms(reply.get());
  // One keycode was asked for, so the whole list in the reply is that key's. Levels without a
  // symbol come as 0 and are kept.
  syms.assign(first, first + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
  return syms;
}

bool Iconic(const QWidget& window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return false;
  const xcb_atom_t state = AtomOf(connection, kIcccmState);
  const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, Id(window), state, state, 0, 1), nullptr));
  // WM_STATE begins with the state, and only that one word was requested, hence the 4 bytes tested
  // below. A window without the property counts as not iconic.
  constexpr std::uint32_t kIconicState = 3;
  return reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 4 &&
         *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())) == kIconicState;
}

void WatchOwnProperties(const QWidget& window, bool watch) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return;
  const xcb_window_t id = Id(window);
  const Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr));
  if (attributes == nullptr) return;
  // Setting an event mask replaces it whole, so the new one starts from what this client has
  // selected. Otherwise the events Qt relies on for the window would stop.
  std::uint32_t mask = attributes->your_event_mask;
  mask =
      watch ? mask | XCB_EVENT_MASK_PROPERTY_CHANGE : mask & ~std::uint32_t{XCB_EVENT_MASK_PROPERTY_CHANGE};
  if (mask != attributes->your_event_mask)
    xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);
}

MapChange MapChangeOf(const QWidget& window, const void* event) {
  const auto* generic = static_cast<const xcb_generic_event_t*>(event);
  const xcb_window_t id = Id(window);
  // The top bit marks an event another client sent.
  switch (generic->response_type & 0x7F) {
    case XCB_MAP_NOTIFY:
      return static_cast<const xcb_map_notify_event_t*>(event)->window == id ? MapChange::Mapped
                                                                             : MapChange::None;
    case XCB_UNMAP_NOTIFY:
      return static_cast<const xcb_unmap_notify_event_t*>(event)->window == id ? MapChange::Unmapped
                                                                               : MapChange::None;
    case XCB_PROPERTY_NOTIFY: {
      const auto* property = static_cast<const xcb_property_notify_event_t*>(event);
      xcb_connection_t* connection = Connection();
      // The event tells that the property changed, not its new value; Iconic() reads that. It
      // arrives only while property changes are selected, see WatchOwnProperties().
      return connection != nullptr && property->window == id &&
                     property->atom == AtomOf(connection, kIcccmState)
                 ? MapChange::WmState
                 : MapChange::None;
    }
    default:
      return MapChange::None;
  }
}

}  // namespace punitama::qt::x11
