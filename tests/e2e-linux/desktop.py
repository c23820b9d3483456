"""A private X desktop for one end-to-end test, from the test harness
(openbox and tint2, xfwm4 and xfce4-panel, or KDE Plasma), the game started
in it, and the harness's X probe to drive it and read back what the taskbar
sees."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
from harness import Session, SessionError  # noqa: E402

SCREEN_W, SCREEN_H = 1024, 768
TITLE = "【ぷにたま】"
# The taskbar button's caption for each CommandIndex, 0 to 5.
CAPTIONS = [TITLE, "：あたためる", "：みずをかける", "：さんぽする", "：うたう", "：なでる"]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, probe, timeout=5.0, interval=0.02):
    """Polls probe until it returns something truthy; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


def arguments():
    parser = argparse.ArgumentParser()
    for name in ("game", "x-probe", "trace-check", "source", "artifacts"):
        parser.add_argument("--" + name, required=True)
    # What only the Linux build's suites need.
    for name in ("testbuild", "plan", "build"):
        parser.add_argument("--" + name)
    # wine-openbox, wine-xfce: the Windows build through plain `wine` on those desktops.
    parser.add_argument("--desktop", choices=("openbox", "xfce", "plasma", "wine-openbox", "wine-xfce"),
                        default="openbox")
    args = parser.parse_args()
    # The harness's window managers take their first key from it too.
    os.environ["HARNESS_X_PROBE"] = args.x_probe
    return args


def read_xpm(path):
    """32x32 or 64x64 XPM as rows of (r, g, b) tuples, None for transparent."""
    text = open(path, encoding="ascii").read()
    strings = re.findall(r'"([^"]*)"', text)
    width, height, colours, per = (int(v) for v in strings[0].split()[:4])
    palette = {}
    for line in strings[1 : 1 + colours]:
        key, rest = line[:per], line[per:].split()
        value = rest[rest.index("c") + 1]
        palette[key] = None if value.lower() == "none" else tuple(bytes.fromhex(value[1:7]))
    rows = []
    for line in strings[1 + colours : 1 + colours + height]:
        rows.append([palette[line[i : i + per]] for i in range(0, width * per, per)])
    return rows


class Desktop:
    """kind: the harness's desktop, "openbox" (with tint2), "xfce" or "plasma".
    installed: the build installed into a folder of its own first, as a
    package installs it, and its applications known to the desktop
    (self.prefix, self.entry: the menu's entry). bus: a session bus of its
    own on a desktop that has none (openbox)."""

    def __init__(self, args, name, wm_alt_f4=True, kind="openbox", installed=False, bus=False):
        self.args = args
        self.name = name
        self.kind = kind
        self.procs = []
        self.prefix = None
        data_dir = None
        if installed:
            self.prefix = tempfile.mkdtemp(prefix="punitama-e2e-prefix-")
            result = subprocess.run(["cmake", "--install", args.build, "--prefix", self.prefix], capture_output=True)
            if result.returncode != 0:
                self._remove_prefix()
                raise Failure("cmake --install: " + result.stderr.decode(errors="replace"))
            data_dir = os.path.join(self.prefix, "share")
            self.entry = os.path.join(data_dir, "applications", "example.punitama.punitama.desktop")
        rc = None
        if not wm_alt_f4:
            # The stock configuration without its Alt+F4 binding: the key reaches the window.
            check(kind == "openbox", "only openbox's Alt+F4 binding can be dropped")
            self.config_dir = tempfile.mkdtemp(prefix="punitama-e2e-rc-")
            rc = os.path.join(self.config_dir, "rc.xml")
            stock = open("/etc/xdg/openbox/rc.xml", encoding="utf-8").read()
            binding = re.compile(r'<keybind key="A-F4">.*?</keybind>', re.S)
            check(binding.search(stock), "openbox's configuration has no Alt+F4 binding to drop")
            open(rc, "w", encoding="utf-8").write(binding.sub("", stock))
        else:
            self.config_dir = None
        try:
            self.session = Session(kind, openbox_rc=rc, data_dir=data_dir, bus=bus)
        except SessionError as error:
            self._remove_config()
            self._remove_prefix()
            raise Failure(str(error))
        self.tmp = self.session.tmp
        self.env = dict(self.session.env)
        # As a player starts it: no platform chosen for Qt.
        self.env.pop("QT_QPA_PLATFORM", None)

    def _remove_config(self):
        if self.config_dir:
            shutil.rmtree(self.config_dir, ignore_errors=True)

    def _remove_prefix(self):
        if self.prefix:
            shutil.rmtree(self.prefix, ignore_errors=True)

    def spawn(self, command, **kwargs):
        proc = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                **kwargs)
        self.procs.append(proc)
        return proc

    def run(self, command, check_rc=True, timeout=10):
        result = subprocess.run(command, env=self.env, capture_output=True, timeout=timeout)
        if check_rc and result.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(command), result.stderr.decode(errors="replace")))
        return result.stdout.decode(errors="replace")

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.kill()
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    pass
        self.session.close()
        self._remove_config()
        self._remove_prefix()

    # --- the game ---
    def start_game(self, command):
        """Starts the game in an empty working folder, as a player would."""
        cwd = tempfile.mkdtemp(dir=self.tmp)
        if self.kind.startswith("wine-"):
            command = ["wine"] + command
        log = open(os.path.join(self.tmp, "game-%d.log" % len(self.procs)), "w")
        proc = subprocess.Popen(command, env=self.env, cwd=cwd, stdout=log, stderr=log)
        self.procs.append(proc)
        return proc

    def probe(self, *arguments, check_rc=True, timeout=10):
        """What the X probe printed for one command (tests/harness/x-probe)."""
        return self.run([self.args.x_probe] + [str(a) for a in arguments], check_rc=check_rc, timeout=timeout)

    def windows_of(self, proc, name=None):
        """The game's windows on the screen (with that caption)."""
        if self.kind.startswith("wine-"):
            # The Windows program is not the `wine` process; Wine names its windows' class after it.
            windows = [int(w, 0) for w in self.probe("windows", "--class", os.path.basename(proc.args[1])).split()]
            return [w for w in windows if name is None or self.caption(w) == name]
        return [int(w, 0) for w in self.probe("windows", proc.pid, *([name] if name else [])).split()]

    def window_of(self, proc, name=None, timeout=None):
        # Wine's first window in a new prefix waits for Wine's services, which
        # on a loaded machine take well over 10 s to start.
        if timeout is None:
            timeout = 60 if self.kind.startswith("wine-") else 10
        return wait_for("a window of the game" + (" named " + name if name else ""),
                        lambda: (self.windows_of(proc, name) or [None])[0], timeout)

    def client_list(self):
        return [int(w, 0) for w in self.probe("clients").split()]

    def exists(self, window):
        return subprocess.run([self.args.x_probe, "exists", str(window)], env=self.env).returncode == 0

    def caption(self, window):
        out = self.probe("caption", window, check_rc=False)
        return out[:-1] if out.endswith("\n") else None

    def icon(self, window):
        """The 32x32 image of _NET_WM_ICON as rows of (r, g, b) or None."""
        rows = self.probe("icon", window, check_rc=False).split("\n")[:32]
        if len(rows) < 32:
            return None
        return [[None if p == "-" else tuple(bytes.fromhex(p)) for p in row.split()] for row in rows]

    def geometry(self, window):
        """Client area (x, y, width, height) on the screen."""
        return tuple(int(v) for v in self.probe("geometry", window).split())

    def frame(self, window):
        """The whole window with the window manager's frame (x, y, width, height)."""
        return tuple(int(v) for v in self.probe("frame", window).split())

    def hints(self, window):
        """What the window asks of the window manager: {"min": (w, h), "max": (w, h), "motif": (flags, functions, decorations)}."""
        return {words[0]: tuple(int(v, 0) for v in words[1:])
                for words in (line.split() for line in self.probe("hints", window).splitlines())}

    def wm_state(self, window):
        """_NET_WM_STATE: the names of its atoms."""
        return self.probe("wm-state", window, check_rc=False).split()

    def pid(self, window):
        return int(self.probe("pid", window))

    def state(self, window):
        """WM_STATE: "Normal", "Iconic" or "Withdrawn"."""
        return self.probe("state", window, check_rc=False).strip()

    def key(self, window, *keys):
        """Activates the window, then the keys ("z", "shift+2", "alt+F4") one by one."""
        self.probe("keys", window, *keys)

    def type_keys(self, *keys):
        """The keys to whichever window has them, as a keyboard sends them."""
        self.probe("keys", "-", *keys)

    def activate(self, window, wait=True):
        """As a click on its taskbar button: asks for it to be active, and waits until it is (wait)."""
        self.probe("activate", *([] if wait else ["--ask"]), window)

    def close_window(self, window, taskbar=False):
        """WM_DELETE_WINDOW as a window manager sends it, or a taskbar's Close."""
        self.probe("close", *(["--taskbar"] if taskbar else []), window)

    def panels(self):
        """Where the panels are: (x, y, width, height) of every dock window on the screen."""
        found = []
        for line in self.probe("docks").splitlines():
            x, y, w, h = (int(v) for v in line.split())
            if x + w > 0 and y + h > 0 and x < SCREEN_W and y < SCREEN_H:
                found.append((x, y, w, h))
        return found

    def active_window(self):
        out = self.probe("active", check_rc=False).strip()
        return int(out, 0) if out else None

    def restart_window_manager(self):
        """The desktop's window manager replaced by a new one of its kind, as
        a player restarting it does; back once the new one has announced
        itself."""
        old = self.probe("wm", "--check").strip()
        # Plain `wine` runs on the same window managers.
        kind = self.kind.removeprefix("wine-")
        if kind == "openbox":
            rc = ["--config-file", os.path.join(self.config_dir, "rc.xml")] if self.config_dir else []
            self.spawn(["openbox", "--replace", "--sm-disable"] + rc)
        elif kind == "xfce":
            self.spawn(["xfwm4", "--replace", "--compositor=off", "--sm-client-disable"])
        else:
            raise Failure("no restart for the %s window manager" % self.kind)
        wait_for("a new window manager", lambda: self.probe("wm", "--check", check_rc=False).strip() not in ("", old),
                 timeout=20)

    def click(self, x, y):
        self.probe("click", x, y)

    def park_pointer(self):
        """The pointer in the middle of the screen, where it raises no tool tip on the panel."""
        self.probe("move", SCREEN_W // 2, SCREEN_H // 2)

    def check_trace(self, trace, *options):
        """The game's rules over the test build's whole trace, by the harness's
        checker, with the window's icon read back after every swap."""
        result = subprocess.run([self.args.trace_check, "game", trace.path, "--read-back"] + list(options),
                                capture_output=True, text=True)
        check(result.returncode == 0, "the trace breaks the game's rules (%s):\n%s"
              % (result.stdout.strip(), result.stderr.strip()))

    def screenshot(self, filename=None):
        """The whole screen; kept in the artifacts under filename (one per desktop) if given."""
        if filename:
            os.makedirs(self.args.artifacts, exist_ok=True)
            stem, extension = os.path.splitext(filename)
            suffix = "" if self.kind == "openbox" else "-" + self.kind
            path = os.path.join(self.args.artifacts, stem + suffix + extension)
        else:
            path = os.path.join(self.tmp, "screen.png")
        self.run(["import", "-window", "root", path])
        raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
        check(len(raw) == SCREEN_W * SCREEN_H * 3, "screenshot has an unexpected size")
        return Screen(raw)

    def grab(self, area):
        """A part (x, y, width, height) of the screen, quicker than a screenshot."""
        x, y, w, h = area
        raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "-depth", "8",
                              "rgb:-"], env=self.env, capture_output=True, check=True).stdout
        check(len(raw) == w * h * 3, "the grab of %r has an unexpected size" % (area,))
        return Screen(raw, (x, y), w)


class Screen:
    """The screen's pixels, or those of the part at origin with the given width."""

    def __init__(self, raw, origin=(0, 0), width=SCREEN_W):
        self.raw = raw
        self.origin = origin
        self.width = width

    def pixel(self, x, y):
        i = ((y - self.origin[1]) * self.width + x - self.origin[0]) * 3
        return tuple(self.raw[i : i + 3])

    def changed(self, other, area=(0, 0, SCREEN_W, SCREEN_H)):
        """The pixels (x, y) inside area (x, y, width, height) that differ from other's."""
        ax, ay, aw, ah = area
        found = []
        for y in range(ay, ay + ah):
            start, end = (y * SCREEN_W + ax) * 3, (y * SCREEN_W + ax + aw) * 3
            if self.raw[start:end] == other.raw[start:end]:
                continue
            found += [(x, y) for x in range(ax, ax + aw) if self.pixel(x, y) != other.pixel(x, y)]
        return found


def the_task(desktop, icons):
    """Where the panel shows the game's task icon (x, y), once it shows one of the icons."""
    panels = desktop.panels()
    check(panels, "no panel on the screen")
    return wait_for("the game's icon on the panel", lambda: next(
        (place for place in (icons.find(desktop.screenshot(), panel) for panel in panels) if place), None),
        timeout=10, interval=0.2)


def exit_status(proc, timeout=5):
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure("the game did not end within %g s" % timeout)


def ended_with_0(proc, how, timeout=5):
    """Fails, naming how it was ended, unless the game ends with status 0."""
    try:
        status = exit_status(proc, timeout)
    except Failure:
        raise Failure(how + ": the game did not end")
    check(status == 0, "%s: exit status %r" % (how, status))


class Trace:
    """The test build's trace file: '<ms> <event> [argument]' lines, read
    while the game runs to know when to act; the game's rules over a whole
    trace are trace_check's (Desktop.check_trace)."""

    def __init__(self, path):
        self.path = path

    def lines(self):
        try:
            with open(self.path, encoding="utf-8") as f:
                return [line.rstrip("\n").split(" ", 2) for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def events(self, name):
        return [(int(l[0]), l[2] if len(l) > 2 else "") for l in self.lines() if l[1] == name]

    def cues(self):
        """(ms, file name) of every cue started; a request's cue also names its type."""
        return [(ms, rest.split(" ")[0]) for ms, rest in self.events("cue")]


class Icons:
    """The eleven icons as drawn in the sources, to tell frames apart."""

    def __init__(self, source):
        folder = os.path.join(source, "assets", "src")
        self.emblem = read_xpm(os.path.join(folder, "emblem.xpm"))
        self.frames = [read_xpm(os.path.join(folder, "egg_icon_%d.xpm" % k)) for k in range(10)]

    def images(self):
        return [("emblem", self.emblem)] + list(enumerate(self.frames))

    def find(self, screen, area):
        """Where (x, y) in area (x, y, width, height) the screen shows one of
        the icons pixel for pixel (its transparent pixels aside), or None."""
        ax, ay, aw, ah = area
        for _, image in self.images():
            opaque = [(x, y, c) for y, row in enumerate(image) for x, c in enumerate(row) if c is not None]
            first_x, first_y, first_c = opaque[0]
            for oy in range(ay, ay + ah - len(image) + 1):
                for ox in range(ax, ax + aw - len(image[0]) + 1):
                    if screen.pixel(ox + first_x, oy + first_y) == first_c and \
                            all(screen.pixel(ox + x, oy + y) == c for x, y, c in opaque):
                        return ox, oy
        return None

    def shown_at(self, screen, place):
        """Which icon the screen shows with its top left corner at place:
        'emblem', a frame index 0..9, or None."""
        ox, oy = place
        for key, image in self.images():
            if all(c is None or screen.pixel(ox + x, oy + y) == c
                   for y, row in enumerate(image) for x, c in enumerate(row)):
                return key
        return None

    def which(self, image):
        """'emblem', a frame index 0..9, or None."""
        if image is None:
            return None
        if image == self.emblem:
            return "emblem"
        for k, frame in enumerate(self.frames):
            if image == frame:
                return k
        return None


def main(cases, name):
    """Each case on a desktop of its own; a case's desktop_options attribute
    (a dict) is handed to Desktop."""
    args = arguments()
    failures = 0
    for case in cases:
        # A case may be for some desktops only (a desktops attribute).
        if args.desktop not in getattr(case, "desktops", (args.desktop,)):
            print("--   %s (not on %s)" % (case.__name__, args.desktop))
            continue
        options = dict(kind=args.desktop)
        options.update(getattr(case, "desktop_options", {}))
        desktop = None
        started = time.monotonic()
        try:
            desktop = Desktop(args, name, **options)
            case(desktop)
            print("ok   %s (%.1f s)" % (case.__name__, time.monotonic() - started))
        except Failure as failure:
            failures += 1
            print("FAIL %s: %s" % (case.__name__, failure))
        except Exception as error:  # a broken driver is a failure too, not a hang
            failures += 1
            print("FAIL %s: %r" % (case.__name__, error))
        finally:
            if desktop:
                desktop.close()
    sys.exit(1 if failures else 0)
