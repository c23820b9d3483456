"""A private X desktop for one end-to-end test, from the test harness
(openbox and tint2, or xfwm4 and xfce4-panel), the game started in it, and
ways to read back what the taskbar sees."""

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
    for name in ("game", "source", "artifacts"):
        parser.add_argument("--" + name, required=True)
    # What only the Linux build's suites need.
    for name in ("testbuild", "plan", "x-close"):
        parser.add_argument("--" + name)
    # wine-openbox, wine-xfce: the Windows build through plain `wine` on those desktops.
    parser.add_argument("--desktop", choices=("openbox", "xfce", "wine-openbox", "wine-xfce"), default="openbox")
    return parser.parse_args()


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
    """kind: the harness's desktop, "openbox" (with tint2) or "xfce"."""

    def __init__(self, args, name, wm_alt_f4=True, kind="openbox"):
        self.args = args
        self.name = name
        self.kind = kind
        self.procs = []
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
            self.session = Session(kind, openbox_rc=rc)
        except SessionError as error:
            self._remove_config()
            raise Failure(str(error))
        self.tmp = self.session.tmp
        self.env = dict(self.session.env)
        # As a player starts it: no platform chosen for Qt.
        self.env.pop("QT_QPA_PLATFORM", None)

    def _remove_config(self):
        if self.config_dir:
            shutil.rmtree(self.config_dir, ignore_errors=True)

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

    def windows_of(self, proc, name=None):
        command = ["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)]
        if self.kind.startswith("wine-"):
            # The Windows program is not the `wine` process; Wine names its windows' class after it.
            command[-2:] = ["--classname", os.path.basename(proc.args[1]).lower()]
        windows = [int(w) for w in self.run(command, check_rc=False).split()]
        return [w for w in windows if name is None or self.caption(w) == name]

    def window_of(self, proc, name=None, timeout=10):
        return wait_for("a window of the game" + (" named " + name if name else ""),
                        lambda: (self.windows_of(proc, name) or [None])[0], timeout)

    def client_list(self):
        out = self.run(["xprop", "-root", "_NET_CLIENT_LIST"], check_rc=False)
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]

    def exists(self, window):
        return subprocess.run(["xwininfo", "-id", str(window)], env=self.env, capture_output=True).returncode == 0

    def caption(self, window):
        out = self.run(["xprop", "-id", str(window), "_NET_WM_NAME"], check_rc=False)
        match = re.search(r'= "(.*)"', out)
        return match.group(1) if match else None

    def icon(self, window):
        """The 32x32 image of _NET_WM_ICON as rows of (r, g, b) or None."""
        out = self.run(["xprop", "-id", str(window), "-notype", "32c", "_NET_WM_ICON"], check_rc=False)
        if "=" not in out:
            return None
        numbers = [int(v) for v in out.split("=", 1)[1].replace("\n", "").split(",") if v.strip()]
        i = 0
        while i + 2 <= len(numbers):
            w, h = numbers[i], numbers[i + 1]
            pixels = numbers[i + 2 : i + 2 + w * h]
            i += 2 + w * h
            if (w, h) == (32, 32) and len(pixels) == w * h:
                return [[None if (p >> 24) == 0 else ((p >> 16) & 255, (p >> 8) & 255, p & 255)
                         for p in pixels[y * w : (y + 1) * w]] for y in range(h)]
        return None

    def geometry(self, window):
        """Client area (x, y, width, height) on the screen."""
        out = self.run(["xwininfo", "-id", str(window)])
        get = lambda key: int(re.search(key + r":\s+(-?\d+)", out).group(1))
        return get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"), get("Height")

    def key(self, window, *keys):
        self.run(["xdotool", "windowactivate", "--sync", str(window)])
        self.run(["xdotool", "key", "--delay", "30"] + list(keys))

    def frame(self, window):
        """The whole window with the window manager's frame (x, y, width, height)."""
        x, y, w, h = self.geometry(window)
        out = self.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], check_rc=False)
        match = re.search(r"= (\d+), (\d+), (\d+), (\d+)", out)
        left, right, top, bottom = (int(v) for v in match.groups()) if match else (0, 0, 0, 0)
        return x - left, y - top, w + left + right, h + top + bottom

    def panels(self):
        """Where the panels are: (x, y, width, height) of every dock window on the screen."""
        found = []
        for window in self.client_list():
            kind = self.run(["xprop", "-id", str(window), "_NET_WM_WINDOW_TYPE"], check_rc=False)
            if "_NET_WM_WINDOW_TYPE_DOCK" in kind:
                x, y, w, h = self.geometry(window)
                if x + w > 0 and y + h > 0 and x < SCREEN_W and y < SCREEN_H:
                    found.append((x, y, w, h))
        return found

    def active_window(self):
        out = self.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], check_rc=False)
        match = re.search(r"window id # (0x[0-9a-f]+)", out)
        return int(match.group(1), 16) if match else None

    def click(self, x, y):
        self.run(["xdotool", "mousemove", str(x), str(y), "click", "1"])

    def park_pointer(self):
        """The pointer in the middle of the screen, where it raises no tool tip on the panel."""
        self.run(["xdotool", "mousemove", str(SCREEN_W // 2), str(SCREEN_H // 2)])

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


class Screen:
    def __init__(self, raw):
        self.raw = raw

    def pixel(self, x, y):
        i = (y * SCREEN_W + x) * 3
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


def exit_status(proc, timeout=5):
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure("the game did not end within %g s" % timeout)


class Trace:
    """The test build's trace file: '<ms> <event> [argument]' lines."""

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
