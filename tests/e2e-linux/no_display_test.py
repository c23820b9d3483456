"""The game started where there is no X display to be had, whatever Qt
platform the environment names: one plain line on stderr, nothing on stdout,
exit status 1, and no abort."""

import argparse
import os
import subprocess
import sys

EXPECTED = "punitama: cannot open the X display; the game needs an X11 desktop with a taskbar\n"


def free_display():
    """A display number with no server behind it."""
    number = 4711
    while os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
        number += 1
    return ":%d" % number


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    args = parser.parse_args()
    base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    cases = [
        ("no DISPLAY", {}),
        ("a display with no server", {"DISPLAY": free_display()}),
        ("a malformed DISPLAY", {"DISPLAY": "no-such-host-or-display"}),
        ("only a Wayland socket named", {"WAYLAND_DISPLAY": "wayland-punitama-none"}),
        ("xcb asked for by name", {"QT_QPA_PLATFORM": "xcb", "DISPLAY": free_display()}),
        # The game runs on X11 whatever platform the environment names.
        ("wayland named, with its socket", {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "wayland-punitama-none"}),
        ("a platform that does not exist", {"QT_QPA_PLATFORM": "no-such-platform", "DISPLAY": free_display()}),
    ]
    failures = 0
    for name, extra in cases:
        env = dict(base, **extra)
        try:
            result = subprocess.run([os.path.abspath(args.game)], env=env, capture_output=True, timeout=20, cwd="/")
        except subprocess.TimeoutExpired:
            print("FAIL %s: the game did not end" % name)
            failures += 1
            continue
        problems = []
        if result.returncode != 1:
            problems.append("exit status %d, not 1" % result.returncode)
        if result.stderr.decode(errors="replace") != EXPECTED:
            problems.append("stderr was %r" % result.stderr.decode(errors="replace"))
        if result.stdout:
            problems.append("stdout was %r" % result.stdout.decode(errors="replace"))
        print(("FAIL %s: %s" % (name, "; ".join(problems))) if problems else "ok   %s" % name)
        failures += bool(problems)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
