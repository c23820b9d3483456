// The least any taskbar pet on X can do, straight on xcb with no toolkit: one
// window that swaps a 32 x 32 _NET_WM_ICON and changes its name each tick, and
// changes its name on a key. It selects no property changes, so a tick wakes
// it once. The bench measures the game and its Qt floor against it.
//
// punitama-minimal [--tick-ms N]   (N defaults to 1000)

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

xcb_connection_t* connection = nullptr;

xcb_atom_t Atom(std::string_view name) {
  auto* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
      nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// Width, height, then ARGB pixels: an egg of one colour on a clear ground.
std::vector<std::uint32_t> Icon(std::uint32_t fill) {
  std::vector<std::uint32_t> data{32, 32};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double dx = (x - 15.5) / 10, dy = (y - 15.5) / 14;
      data.push_back(dx * dx + dy * dy <= 1 ? fill : 0);
    }
  }
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  int tickMs = 1000;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--tick-ms") == 0) tickMs = std::atoi(argv[i + 1]);
  }
  connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) return 1;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_window_t window = xcb_generate_id(connection);
  const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, -333, -333, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);

  const xcb_atom_t name = Atom("_NET_WM_NAME"), utf8 = Atom("UTF8_STRING"), icon = Atom("_NET_WM_ICON");
  const auto setName = [&](std::string_view text) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, name, utf8, 8,
                        static_cast<std::uint32_t>(text.size()), text.data());
  };
  const auto setIcon = [&](const std::vector<std::uint32_t>& data) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, icon, XCB_ATOM_CARDINAL, 32,
                        static_cast<std::uint32_t>(data.size()), data.data());
  };
  const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32,
                      1, &pid);
  // WM_HINTS: input, so that the window takes the keyboard when activated.
  const std::uint32_t hints[9] = {1, 1};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                      hints);
  const std::string_view names[2] = {"【ぷにたま】", "：あたためる"};
  const std::vector<std::uint32_t> icons[2] = {Icon(0xfffffae6), Icon(0xfffac878)};
  int phase = 0;
  setName(names[0]);
  setIcon(icons[0]);
  xcb_map_window(connection, window);
  xcb_flush(connection);

  using Clock = std::chrono::steady_clock;
  const auto tick = std::chrono::milliseconds(tickMs);
  auto due = Clock::now() + tick;
  pollfd fd{.fd = xcb_get_file_descriptor(connection), .events = POLLIN, .revents = 0};
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
        phase ^= 1;
        setName(names[phase]);
        xcb_flush(connection);
      }
      std::free(event);
    }
    if (xcb_connection_has_error(connection)) return 0;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
    if (wait > 0 && poll(&fd, 1, static_cast<int>(wait)) != 0) continue;
    phase ^= 1;
    setIcon(icons[phase]);
    setName(names[phase]);
    xcb_flush(connection);
    due += tick;
  }
}
