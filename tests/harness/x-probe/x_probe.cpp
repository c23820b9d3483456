// The one X probe: an X client that watches and drives another program's
// windows from outside, the way a taskbar, a window manager, a keyboard and a
// mouse would, reads back what they see, and measures it.
//
// Reading back (WID: a window id, decimal or 0x hex):
//   x-probe find PID [TIMEOUT_S [NAME]]       waits for a window of PID ready for the taskbar (mapped,
//                                             with _NET_WM_NAME and _NET_WM_ICON), or one on the screen
//                                             named NAME; prints it in hex
//   x-probe windows PID [NAME]                the windows of PID on the screen (named NAME), now
//   x-probe windows --class CLASS             the windows on the screen of that WM_CLASS class
//   x-probe windows --instance NAME           ... of that WM_CLASS instance (Wine: the program's name)
//   x-probe caption WID                       its _NET_WM_NAME
//   x-probe class WID                         its WM_CLASS: instance, class
//   x-probe entry WID                         the desktop entry it names (_KDE_NET_WM_DESKTOP_FILE)
//   x-probe pid WID                           its _NET_WM_PID
//   x-probe wm-state WID                      its _NET_WM_STATE, an atom's name a line
//   x-probe icon WID                          its 32x32 _NET_WM_ICON, a row a line: rrggbb, or - where clear
//   x-probe geometry WID                      its client area on the screen: X Y WIDTH HEIGHT
//   x-probe frame WID                         the same with the window manager's frame
//   x-probe hints WID                         "min W H", "max W H" (WM_NORMAL_HINTS), "motif FLAGS
//                                             FUNCTIONS DECORATIONS" (_MOTIF_WM_HINTS), those it has
//   x-probe state WID                         WM_STATE: Normal, Iconic or Withdrawn
//   x-probe exists WID                        exit status 0 if the window exists
//   x-probe clients                           _NET_CLIENT_LIST, a window a line
//   x-probe docks                             X Y WIDTH HEIGHT of every dock window (panels)
//   x-probe active                            _NET_ACTIVE_WINDOW
//   x-probe wm                                the window manager's name, once it has announced itself
//   x-probe wm --check                        the window it announced itself with (a new one each start)
//   x-probe workarea                          X Y WIDTH HEIGHT of _NET_WORKAREA: the screen but the panels
// Driving:
//   x-probe activate WID                      asks for it to be active, as a taskbar button does,
//                                             and waits until it is
//   x-probe activate --ask WID                only asks: the program may hand the keys on
//   x-probe keys WID|- KEY...                 activates WID ("-": whichever window has the keys),
//                                             then presses and releases each KEY in turn: a keysym
//                                             name, or modifiers before it (shift+z, alt+F4)
//   x-probe hold KEY MS                       to whichever window has the keys: KEY held down for
//                                             MS, the X server repeating it meanwhile, then released
//   x-probe move X Y                          the pointer to X Y
//   x-probe click X Y                         the pointer to X Y, and a click of the first button
//   x-probe iconify WID                       WM_CHANGE_STATE to Iconic, as a taskbar asks for it
//   x-probe late-iconify WID DELAY_MS         on a server with no window manager, plays one for a window
//                                             that undoes its iconify: takes it over (an unmap and a
//                                             map), then iconifies it, WM_STATE set DELAY_MS after the
//                                             unmap; fails unless the window asks to be activated
//                                             (_NET_ACTIVE_WINDOW) after the state is set, not before
//   x-probe close WID                         WM_DELETE_WINDOW, as a window manager sends it
//   x-probe close --taskbar WID               _NET_CLOSE_WINDOW to the root, as a taskbar's Close does
//   x-probe play WID SECONDS SEED             select and enter keys at random moments
//                                             until the time is up or the window goes
//   x-probe flood WID COUNT SEED LOG          random key-downs from the whole keyboard
// Measuring:
//   x-probe startup RUNS -- PROGRAM ARGS...   ms from exec until the window is ready for the taskbar
//   x-probe resources PID                     X resources the client holds, by kind
//   x-probe ticks PID WID N                   wall and CPU time of N icon swaps, then RSS
//   x-probe latency WID KEYSYM COUNT          key press -> new caption readable, per press

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

Display* display = nullptr;
Atom netWmName, netWmIcon, netWmPid, netActiveWindow, utf8String;

Atom Intern(const char* name) { return XInternAtom(display, name, False); }

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "x-probe: %s\n", what.c_str());
  std::exit(2);
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

std::optional<std::vector<unsigned char>> Property(Window window, Atom property, Atom type, int& format) {
  Atom actualType = None;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1L << 20, False, type, &actualType, &format, &count,
                         &after, &data) != Success ||
      actualType == None) {
    if (data) XFree(data);
    return std::nullopt;
  }
  const std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
  std::vector<unsigned char> bytes(data, data + count * unit);
  XFree(data);
  return bytes;
}

std::string Caption(Window window) {
  int format = 0;
  auto bytes = Property(window, netWmName, utf8String, format);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

bool HasIcon(Window window) {
  int format = 0;
  auto bytes = Property(window, netWmIcon, XA_CARDINAL, format);
  return bytes && bytes->size() >= 2 * sizeof(long);
}

long PidOf(Window window) {
  int format = 0;
  auto bytes = Property(window, netWmPid, XA_CARDINAL, format);
  if (!bytes || bytes->size() < sizeof(long)) return -1;
  long pid = 0;
  std::memcpy(&pid, bytes->data(), sizeof(long));
  return pid;
}

bool IsMapped(Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  return attributes.map_state != IsUnmapped;
}

// On the screen: mapped, and so are all its ancestors.
bool OnScreen(Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The window the taskbar would show for this process: mapped, named, with an icon.
bool IsTaskbarReady(Window window, long pid) {
  return PidOf(window) == pid && IsMapped(window) && !Caption(window).empty() && HasIcon(window);
}

// With a name: a window of the process on the screen with that caption.
bool IsWanted(Window window, long pid, const char* name) {
  if (name == nullptr) return IsTaskbarReady(window, pid);
  return PidOf(window) == pid && OnScreen(window) && Caption(window) == name;
}

void Watch(Window window) { XSelectInput(display, window, PropertyChangeMask | StructureNotifyMask); }

void AllWindows(Window parent, std::vector<Window>& out) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) {
    out.push_back(children[i]);
    AllWindows(children[i], out);
  }
  if (children) XFree(children);
}

bool WaitForEvent(XEvent& event, double deadlineMs) {
  while (!XPending(display)) {
    const double left = deadlineMs - NowMs();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::min(left, 50.0)) + 1);
  }
  XNextEvent(display, &event);
  return true;
}

// Waits until a window of pid is ready for the taskbar (or, with a name, is on
// the screen with that caption); watches every new window, and with scan also
// those that exist already.
std::optional<Window> AwaitWindow(long pid, double timeoutMs, bool scan, const char* name = nullptr) {
  const double deadline = NowMs() + timeoutMs;
  if (scan) {
    std::vector<Window> windows;
    AllWindows(DefaultRootWindow(display), windows);
    for (Window w : windows) {
      Watch(w);
      if (IsWanted(w, pid, name)) return w;
    }
  }
  XEvent event;
  while (WaitForEvent(event, deadline)) {
    Window w = event.xany.window;
    if (event.type == CreateNotify) {
      w = event.xcreatewindow.window;
      Watch(w);
    } else if (event.type == MapNotify) {
      w = event.xmap.window;
    } else if (event.type != PropertyNotify) {
      continue;
    }
    if (IsWanted(w, pid, name)) return w;
  }
  return std::nullopt;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintSeries(const char* name, const std::vector<double>& values) {
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  std::printf("%s median_ms=%.3f p90_ms=%.3f min_ms=%.3f max_ms=%.3f n=%zu\n", name, Median(values),
              sorted[sorted.size() * 9 / 10], sorted.front(), sorted.back(), sorted.size());
}

int Startup(int runs, char** command) {
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, True);
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const double start = NowMs();
    const pid_t child = fork();
    if (child == 0) {
      execvp(command[0], command);
      _exit(127);
    }
    auto window = AwaitWindow(child, 20000, false);
    const double elapsed = NowMs() - start;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (!window) Fail("no taskbar window appeared");
    times.push_back(elapsed);
    std::printf("run %d %.3f\n", run, elapsed);
    XSync(display, True);
    usleep(100000);
  }
  PrintSeries("startup", times);
  return 0;
}

// On-CPU time of every thread of the process, in ms.
double CpuMs(long pid) {
  double total = 0;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream stat(task.path() / "schedstat");
    double ns = 0;
    if (stat >> ns) total += ns / 1e6;
  }
  return total;
}

long RssKb(long pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 16, '\n');
  }
  return -1;
}

int Ticks(long pid, Window window, int count) {
  Watch(window);
  XSync(display, False);
  XEvent event;
  int seen = -1;
  double startWall = 0, startCpu = 0;
  const double deadline = NowMs() + 600000;
  while (seen < count) {
    if (!WaitForEvent(event, deadline)) Fail("icon swaps stopped");
    if (event.type != PropertyNotify || event.xproperty.atom != netWmIcon ||
        event.xproperty.state != PropertyNewValue)
      continue;
    if (++seen == 0) {
      startWall = NowMs();
      startCpu = CpuMs(pid);
    }
  }
  const double wall = NowMs() - startWall, cpu = CpuMs(pid) - startCpu;
  std::printf("ticks=%d wall_ms=%.1f cpu_ms=%.3f rss_kb=%ld\n", count, wall, cpu, RssKb(pid));
  return 0;
}

int Resources(long pid) {
  int eventBase = 0, errorBase = 0;
  if (!XResQueryExtension(display, &eventBase, &errorBase)) Fail("no X-Resource extension");
  XResClientIdSpec spec{0, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* ids = nullptr;
  if (XResQueryClientIds(display, 1, &spec, &count, &ids) != Success) Fail("XResQueryClientIds failed");
  std::optional<XID> client;
  for (long i = 0; i < count; ++i) {
    if (XResGetClientPid(&ids[i]) == pid) client = ids[i].spec.client;
  }
  XResClientIdsDestroy(count, ids);
  if (!client) Fail("no X client with that pid");
  int kinds = 0;
  XResType* types = nullptr;
  XResQueryClientResources(display, *client, &kinds, &types);
  long total = 0;
  for (int i = 0; i < kinds; ++i) {
    char* name = XGetAtomName(display, types[i].resource_type);
    std::printf("%s=%u ", name, types[i].count);
    total += types[i].count;
    XFree(name);
  }
  if (types) XFree(types);
  unsigned long pixmapBytes = 0;
  XResQueryClientPixmapBytes(display, *client, &pixmapBytes);
  std::printf("total=%ld pixmap_bytes=%lu\n", total, pixmapBytes);
  return 0;
}

std::optional<Window> WindowProperty(Window window, Atom property) {
  int format = 0;
  auto bytes = Property(window, property, XA_WINDOW, format);
  if (!bytes || bytes->size() < sizeof(long)) return std::nullopt;
  long id = 0;
  std::memcpy(&id, bytes->data(), sizeof(long));
  return static_cast<Window>(id);
}

std::optional<Window> ActiveWindow() { return WindowProperty(DefaultRootWindow(display), netActiveWindow); }

// A window manager has announced itself on the root window.
bool HasWindowManager() {
  return WindowProperty(DefaultRootWindow(display), Intern("_NET_SUPPORTING_WM_CHECK")).has_value();
}

// A message to the root window, for the window manager, about window.
void SendToRoot(Window window, Atom type, long l0, long l1) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = type;
  message.xclient.format = 32;
  message.xclient.data.l[0] = l0;
  message.xclient.data.l[1] = l1;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &message);
  XSync(display, False);
}

bool HasFocus(Window window) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus == window;
}

// Makes the window the active one, as a click on its taskbar button would
// (source 2: a pager), and waits until it has the keys. With no window
// manager nobody answers that, so the probe gives it the focus itself; with
// one, a window it will not activate is a failure.
void Activate(Window window) {
  SendToRoot(window, netActiveWindow, 2, CurrentTime);
  const bool managed = HasWindowManager();
  if (!managed) XSetInputFocus(display, window, RevertToParent, CurrentTime);
  for (int i = 0; i < 300; ++i) {
    if (HasFocus(window) && (!managed || ActiveWindow() == window)) return;
    usleep(10000);
  }
  Fail("the window did not become active");
}

KeyCode Code(const char* keysymName) {
  const KeySym sym = XStringToKeysym(keysymName);
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
  if (code == 0) Fail(std::string("no key for ") + keysymName);
  return code;
}

void Key(KeyCode code, bool down) { XTestFakeKeyEvent(display, code, down, CurrentTime); }

// Drains property events until the caption has not changed for quietMs.
void AwaitQuiet(double quietMs, double timeoutMs) {
  XSync(display, False);
  const double deadline = NowMs() + timeoutMs;
  double last = NowMs();
  XEvent event;
  while (NowMs() - last < quietMs && NowMs() < deadline) {
    if (WaitForEvent(event, std::min(deadline, last + quietMs)) && event.type == PropertyNotify &&
        event.xproperty.atom == netWmName)
      last = NowMs();
  }
}

int Latency(Window window, const char* keysymName, int count) {
  Watch(window);
  Activate(window);
  const KeyCode code = Code(keysymName);
  std::vector<double> times;
  XEvent event;
  for (int i = 0; i < count; ++i) {
    AwaitQuiet(30, 2000);
    const std::string before = Caption(window);
    const double start = NowMs();
    Key(code, true);
    XFlush(display);
    std::string after;
    for (;;) {
      if (!WaitForEvent(event, start + 2000)) Fail("no caption change after a key press");
      if (event.type == PropertyNotify && event.xproperty.atom == netWmName) {
        after = Caption(window);
        if (after != before) break;
      }
    }
    times.push_back(NowMs() - start);
    Key(code, false);
    XFlush(display);
  }
  PrintSeries("key_to_caption", times);
  return 0;
}

// "z", "Return", or modifiers and a key: "shift+z", "alt+F4".
std::vector<KeyCode> Chord(const std::string& text) {
  std::vector<KeyCode> codes;
  std::size_t from = 0;
  for (;;) {
    const std::size_t plus = text.find('+', from);
    std::string name = text.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
    if (plus != std::string::npos) {
      if (name == "shift") name = "Shift_L";
      if (name == "ctrl") name = "Control_L";
      if (name == "alt") name = "Alt_L";
      if (name == "super") name = "Super_L";
    }
    codes.push_back(Code(name.c_str()));
    if (plus == std::string::npos) return codes;
    from = plus + 1;
  }
}

// window 0: to whichever window has the keys, as a keyboard does.
int Keys(Window window, int count, char** names) {
  if (window != 0) Activate(window);
  for (int i = 0; i < count; ++i) {
    const std::vector<KeyCode> chord = Chord(names[i]);
    for (KeyCode code : chord) Key(code, true);
    for (auto code = chord.rbegin(); code != chord.rend(); ++code) Key(*code, false);
    XSync(display, False);
    usleep(30000);
  }
  return 0;
}

int Hold(const char* name, int ms) {
  const KeyCode code = Code(name);
  Key(code, true);
  XSync(display, False);
  usleep(static_cast<useconds_t>(ms) * 1000);
  Key(code, false);
  XSync(display, False);
  return 0;
}

int Play(Window window, double seconds, unsigned seed) {
  Activate(window);
  const KeyCode codes[] = {Code("z"), Code("x"), Code("1"), Code("2"), Code("a")};
  std::mt19937 random(seed);
  const double end = NowMs() + seconds * 1000;
  long sent = 0;
  XWindowAttributes attributes{};
  while (NowMs() < end && XGetWindowAttributes(display, window, &attributes)) {
    const KeyCode code = codes[random() % 5];
    Key(code, true);
    Key(code, false);
    XSync(display, False);
    ++sent;
    usleep(2000 + static_cast<useconds_t>(random() % 18000));
  }
  std::printf("played=%ld\n", sent);
  return 0;
}

// WM_DELETE_WINDOW straight to the window, as a window manager sends it; or,
// through the taskbar, _NET_CLOSE_WINDOW to the root window, which the window
// manager answers with WM_DELETE_WINDOW.
int Close(Window window, bool taskbar) {
  if (taskbar) {
    SendToRoot(window, Intern("_NET_CLOSE_WINDOW"), CurrentTime, 2);
    return 0;
  }
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = Intern("WM_PROTOCOLS");
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(Intern("WM_DELETE_WINDOW"));
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &message);
  XSync(display, False);
  return 0;
}

int LateIconify(Window window, int delayMs) {
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  const Atom wmState = Intern("WM_STATE");
  auto setState = [&](long state) {
    const std::array<long, 2> value = {state, None};
    XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()), 2);
  };
  auto askedToActivate = [&](double deadlineMs) {
    XEvent event;
    while (WaitForEvent(event, deadlineMs)) {
      if (event.type == ClientMessage && event.xclient.message_type == netActiveWindow &&
          event.xclient.window == window)
        return true;
    }
    return false;
  };
  constexpr long kNormal = 1;
  constexpr long kIconic = 3;
  // A window manager taking a window over unmaps it to reparent it: no iconify.
  XUnmapWindow(display, window);
  setState(kNormal);
  XMapWindow(display, window);
  // ICCCM's iconify: the window unmapped, its state Iconic.
  XUnmapWindow(display, window);
  XSync(display, False);
  if (askedToActivate(NowMs() + delayMs)) Fail("the window asked to be activated before it was iconified");
  setState(kIconic);
  XSync(display, False);
  const double set = NowMs();
  // A wait for the request, not a measure of it: on a loaded machine the
  // game may get no core for seconds.
  if (!askedToActivate(set + 30000))
    Fail("the window did not ask to be activated within 30 s of its iconify");
  std::printf("asked %.0f ms after the iconify\n", NowMs() - set);
  setState(kNormal);
  XMapWindow(display, window);
  XSync(display, False);
  return 0;
}

// The pointer to x, y and, with click, the first button pressed and released there.
int Pointer(int x, int y, bool click) {
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XSync(display, False);
  if (click) {
    usleep(10000);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    usleep(10000);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
  }
  return 0;
}

// Ten thousand key-downs in four stretches: plain, Shift held, Caps Lock on,
// both; a third of the picks repeated, a few of them as a key held down that
// the server repeats. Esc is the one key never sent. Every caption seen is logged
// with a checkpoint caption after each quiet pause.
int Flood(Window window, int count, unsigned seed, const char* logPath) {
  std::ofstream log(logPath);
  if (!log) Fail("cannot write the log");
  // Keyboard shortcuts of the accessibility features would turn a random
  // flood into mouse clicks or latched modifiers.
  XkbChangeEnabledControls(display, XkbUseCoreKbd,
                           XkbAccessXKeysMask | XkbMouseKeysMask | XkbStickyKeysMask | XkbSlowKeysMask |
                               XkbBounceKeysMask | XkbAccessXTimeoutMask,
                           0);
  XAutoRepeatOn(display);
  XkbSetAutoRepeatRate(display, XkbUseCoreKbd, 25, 10);
  int minCode = 0, maxCode = 0;
  XDisplayKeycodes(display, &minCode, &maxCode);
  const KeyCode shift = Code("Shift_L"), caps = Code("Caps_Lock");
  std::vector<KeyCode> keys;
  for (int code = minCode; code <= maxCode; ++code) {
    bool any = false, escape = false;
    for (int level = 0; level < 4; ++level) {
      const KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, level);
      any = any || sym != NoSymbol;
      escape = escape || sym == XK_Escape;
    }
    if (any && !escape && code != shift && code != caps) keys.push_back(static_cast<KeyCode>(code));
  }
  log << "keys " << keys.size() << "\n";
  Watch(window);
  Activate(window);
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
  int sent = 0, stretch = -1;
  bool shiftHeld = false, capsOn = false;
  XEvent event;
  auto drain = [&] {
    while (XPending(display)) {
      XNextEvent(display, &event);
      if (event.type == PropertyNotify && event.xproperty.atom == netWmName)
        log << "caption " << Caption(window) << "\n";
    }
  };
  while (sent < count) {
    const int now = sent * 4 / count;
    if (now != stretch) {
      stretch = now;
      const bool wantShift = stretch == 1 || stretch == 3, wantCaps = stretch >= 2;
      if (wantShift != shiftHeld) Key(shift, wantShift), shiftHeld = wantShift;
      if (wantCaps != capsOn) Key(caps, true), Key(caps, false), capsOn = wantCaps;
      log << "stretch shift=" << shiftHeld << " caps=" << capsOn << "\n";
    }
    const KeyCode code = keys[pick(random)];
    const int roll = static_cast<int>(random() % 6);
    const int repeats = roll < 4 ? 1 : 2 + static_cast<int>(random() % 5);
    // Now and then a key is held down long enough for the server to repeat it.
    const bool held = roll == 5 && random() % 8 == 0;
    char* name = XKeysymToString(XkbKeycodeToKeysym(display, code, 0, 0));
    if (held) {
      log << "hold " << static_cast<int>(code) << " " << (name ? name : "?") << "\n";
      Key(code, true);
      XSync(display, False);
      usleep(80000);
      Key(code, false);
      ++sent;
    }
    for (int r = 0; r < repeats && sent < count && !held; ++r, ++sent) {
      log << "key " << static_cast<int>(code) << " " << (name ? name : "?") << "\n";
      Key(code, true);
      Key(code, false);
    }
    if (sent % 50 < repeats) XSync(display, False);
    drain();
    if (sent % 500 < repeats || sent == count) {
      AwaitQuiet(200, 10000);
      drain();
      log << "checkpoint " << sent << " " << Caption(window) << "\n";
      log.flush();
    }
  }
  if (shiftHeld) Key(shift, false);
  if (capsOn) Key(caps, true), Key(caps, false);
  XSync(display, False);
  log << "sent " << sent << "\n";
  return 0;
}

// --- reading back what a taskbar and a window manager see ---

std::vector<long> Longs(Window window, const char* property, Atom type) {
  int format = 0;
  auto bytes = Property(window, Intern(property), type, format);
  std::vector<long> values;
  if (!bytes || format != 32) return values;
  values.resize(bytes->size() / sizeof(long));
  std::memcpy(values.data(), bytes->data(), values.size() * sizeof(long));
  return values;
}

void PrintWindow(Window window) { std::printf("0x%lx\n", window); }

// The windows on the screen of pid (named name), or of a WM_CLASS class (or
// instance, with instance).
int Windows(long pid, const char* name, const char* className, bool instance = false) {
  std::vector<Window> windows;
  AllWindows(DefaultRootWindow(display), windows);
  for (Window w : windows) {
    if (!OnScreen(w)) continue;
    if (className != nullptr) {
      XClassHint hint{};
      if (!XGetClassHint(display, w, &hint)) continue;
      const char* part = instance ? hint.res_name : hint.res_class;
      const bool match = part != nullptr && std::strcmp(part, className) == 0;
      XFree(hint.res_name);
      XFree(hint.res_class);
      if (match) PrintWindow(w);
    } else if (PidOf(w) == pid && (name == nullptr || Caption(w) == name)) {
      PrintWindow(w);
    }
  }
  return 0;
}

int Class(Window window) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) Fail("no WM_CLASS");
  std::printf("%s %s\n", hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : "");
  XFree(hint.res_name);
  XFree(hint.res_class);
  return 0;
}

int Entry(Window window) {
  int format = 0;
  auto bytes = Property(window, Intern("_KDE_NET_WM_DESKTOP_FILE"), utf8String, format);
  std::printf("%s\n", bytes ? std::string(bytes->begin(), bytes->end()).c_str() : "");
  return 0;
}

int WmState(Window window) {
  for (const long atom : Longs(window, "_NET_WM_STATE", XA_ATOM)) {
    char* name = XGetAtomName(display, static_cast<Atom>(atom));
    if (name) std::printf("%s\n", name);
    XFree(name);
  }
  return 0;
}

int Icon(Window window) {
  const std::vector<long> icon = Longs(window, "_NET_WM_ICON", XA_CARDINAL);
  for (std::size_t i = 0; i + 2 <= icon.size();) {
    const auto w = static_cast<std::size_t>(icon[i]), h = static_cast<std::size_t>(icon[i + 1]);
    if (w == 32 && h == 32 && i + 2 + w * h <= icon.size()) {
      for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < w; ++x) {
          const auto argb = static_cast<unsigned long>(icon[i + 2 + y * w + x]);
          if (argb >> 24 == 0)
            std::printf(x ? " -" : "-");
          else
            std::printf(x ? " %06lx" : "%06lx", argb & 0xffffff);
        }
        std::printf("\n");
      }
      return 0;
    }
    i += 2 + w * h;
  }
  Fail("no 32x32 icon");
}

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

Rect Geometry(Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) Fail("no such window");
  Window child = 0;
  int x = 0, y = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), -attributes.border_width,
                        -attributes.border_width, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

// The client area grown by the frame the window manager says it drew.
Rect Frame(Window window) {
  Rect r = Geometry(window);
  const std::vector<long> e = Longs(window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (e.size() == 4) {
    r.x -= static_cast<int>(e[0]), r.y -= static_cast<int>(e[2]);
    r.width += static_cast<int>(e[0] + e[1]), r.height += static_cast<int>(e[2] + e[3]);
  }
  return r;
}

int PrintRect(const Rect& r) { return std::printf("%d %d %d %d\n", r.x, r.y, r.width, r.height) < 0; }

int Hints(Window window) {
  XSizeHints size{};
  long supplied = 0;
  if (XGetWMNormalHints(display, window, &size, &supplied)) {
    if (size.flags & PMinSize) std::printf("min %d %d\n", size.min_width, size.min_height);
    if (size.flags & PMaxSize) std::printf("max %d %d\n", size.max_width, size.max_height);
  }
  const Atom motif = Intern("_MOTIF_WM_HINTS");
  const std::vector<long> m = Longs(window, "_MOTIF_WM_HINTS", motif);
  if (m.size() >= 3) std::printf("motif 0x%lx 0x%lx 0x%lx\n", m[0], m[1], m[2]);
  return 0;
}

int State(Window window) {
  const Atom wmState = Intern("WM_STATE");
  const std::vector<long> state = Longs(window, "WM_STATE", wmState);
  const long value = state.empty() ? 0 : state[0];
  std::printf("%s\n", value == NormalState ? "Normal" : value == IconicState ? "Iconic" : "Withdrawn");
  return 0;
}

std::vector<Window> Clients() {
  std::vector<Window> clients;
  for (long w : Longs(DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW))
    clients.push_back(static_cast<Window>(w));
  return clients;
}

int Docks() {
  const Atom dock = Intern("_NET_WM_WINDOW_TYPE_DOCK");
  for (Window w : Clients()) {
    const std::vector<long> types = Longs(w, "_NET_WM_WINDOW_TYPE", XA_ATOM);
    if (std::find(types.begin(), types.end(), static_cast<long>(dock)) != types.end()) PrintRect(Geometry(w));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Fail("no command");
  display = XOpenDisplay(nullptr);
  if (!display) Fail("cannot open the display");
  XSetErrorHandler(IgnoreErrors);
  netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  netWmIcon = XInternAtom(display, "_NET_WM_ICON", False);
  netWmPid = XInternAtom(display, "_NET_WM_PID", False);
  netActiveWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  utf8String = XInternAtom(display, "UTF8_STRING", False);
  const std::string command = argv[1];
  auto arg = [&](int i) -> const char* {
    if (i >= argc) Fail("missing argument for " + command);
    return argv[i];
  };
  auto window = [&](int i) { return static_cast<Window>(std::strtoul(arg(i), nullptr, 0)); };
  if (command == "startup") {
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) Fail("startup RUNS -- PROGRAM...");
    return Startup(std::atoi(argv[2]), argv + 4);
  }
  if (command == "find") {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    const double timeout = argc > 3 ? std::atof(argv[3]) * 1000 : 20000;
    auto found = AwaitWindow(std::atol(arg(2)), timeout, true, argc > 4 ? argv[4] : nullptr);
    if (!found)
      Fail(argc > 4 ? std::string("no window of that process named ") + argv[4]
                    : std::string("no taskbar window of that process"));
    PrintWindow(*found);
    return 0;
  }
  if (command == "windows") {
    if (std::strcmp(arg(2), "--class") == 0) return Windows(0, nullptr, arg(3));
    if (std::strcmp(arg(2), "--instance") == 0) return Windows(0, nullptr, arg(3), true);
    return Windows(std::atol(arg(2)), argc > 3 ? argv[3] : nullptr, nullptr);
  }
  if (command == "caption") return std::printf("%s\n", Caption(window(2)).c_str()) < 0;
  if (command == "class") return Class(window(2));
  if (command == "entry") return Entry(window(2));
  if (command == "pid") return std::printf("%ld\n", PidOf(window(2))) < 0;
  if (command == "wm-state") return WmState(window(2));
  if (command == "icon") return Icon(window(2));
  if (command == "geometry") return PrintRect(Geometry(window(2)));
  if (command == "frame") return PrintRect(Frame(window(2)));
  if (command == "hints") return Hints(window(2));
  if (command == "state") return State(window(2));
  if (command == "exists") {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window(2), &attributes) ? 0 : 1;
  }
  if (command == "clients") {
    for (Window w : Clients()) PrintWindow(w);
    return 0;
  }
  if (command == "docks") return Docks();
  if (command == "wm") {
    const auto check = WindowProperty(DefaultRootWindow(display), Intern("_NET_SUPPORTING_WM_CHECK"));
    if (!check) Fail("no window manager has announced itself");
    if (argc > 2 && std::strcmp(argv[2], "--check") == 0) return PrintWindow(*check), 0;
    return std::printf("%s\n", Caption(*check).c_str()) < 0;
  }
  if (command == "workarea") {
    const std::vector<long> area = Longs(DefaultRootWindow(display), "_NET_WORKAREA", XA_CARDINAL);
    if (area.size() < 4) Fail("no work area");
    return PrintRect({static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                      static_cast<int>(area[3])});
  }
  if (command == "active") {
    const auto active = ActiveWindow();
    if (!active) Fail("no active window");
    PrintWindow(*active);
    return 0;
  }
  if (command == "activate" && std::strcmp(arg(2), "--ask") == 0) {
    SendToRoot(window(3), netActiveWindow, 2, CurrentTime);
    return 0;
  }
  if (command == "activate") return Activate(window(2)), 0;
  if (command == "keys") return Keys(std::strcmp(arg(2), "-") == 0 ? 0 : window(2), argc - 3, argv + 3);
  if (command == "hold") return Hold(arg(2), std::atoi(arg(3)));
  if (command == "move" || command == "click")
    return Pointer(std::atoi(arg(2)), std::atoi(arg(3)), command == "click");
  if (command == "iconify") {
    // ICCCM's request from a client to the window manager.
    constexpr long kIconicState = 3;
    SendToRoot(window(2), Intern("WM_CHANGE_STATE"), kIconicState, 0);
    return 0;
  }
  if (command == "late-iconify") return LateIconify(window(2), std::atoi(arg(3)));
  if (command == "close") {
    const bool taskbar = std::strcmp(arg(2), "--taskbar") == 0;
    return Close(window(taskbar ? 3 : 2), taskbar);
  }
  if (command == "resources") return Resources(std::atol(arg(2)));
  if (command == "ticks") return Ticks(std::atol(arg(2)), window(3), std::atoi(arg(4)));
  if (command == "latency") return Latency(window(2), arg(3), std::atoi(arg(4)));
  if (command == "flood")
    return Flood(window(2), std::atoi(arg(3)), static_cast<unsigned>(std::atol(arg(4))), arg(5));
  if (command == "play") return Play(window(2), std::atof(arg(3)), static_cast<unsigned>(std::atol(arg(4))));
  Fail("unknown command " + command);
}
