"""The game as installed, on KDE Plasma's own task manager: Plasma ties a
window to a desktop entry and may draw the entry's icon in place of the
window's. Started from the menu's entry, the task's icon on the screen must be
the window's live egg, blinking, and every request's colour; the selected
command shows as the task's number badge, and goes with the title. And the hatch box
under KWin, while another program has the keys: the task keeps the live egg."""

import os
import re
import subprocess
import time

from desktop import Icons, Trace, check, main, the_task, wait_for
# KWin's own rules for a window that comes while another program has the keys.
from hatch_test import test_box_waits_while_another_program_has_the_keys

TICK_MS = "450"


def process_ended(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(") ", 1)[1].startswith("Z")
    except FileNotFoundError:
        return True


def watch(desktop, icons, place, seconds, until=lambda seen: False, on_change=None):
    """The icons the task showed over the time, in turn, each change once."""
    seen = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and not until(seen):
        shown = icons.shown_at(desktop.grab(place + (32, 32)), place)
        if not seen or shown != seen[-1]:
            seen.append(shown)
            if on_change:
                on_change(seen)
    return seen


def badge_reader(desktop, icons, place):
    """What the task shows where Plasma draws a badge (the icon's top right
    corner, and up to 6 px beyond it), at the pixels no icon covers: the
    panel's own there unless a badge is drawn, whichever frame the egg shows."""
    x, y = place
    spots = [(dx, dy) for dy in range(14) for dx in range(24, 38)
             if dx >= 32 or all(image[dy][dx] is None for _, image in icons.images())]

    def read():
        screen = desktop.grab((x + 24, y, 14, 14))
        return tuple(screen.pixel(x + dx, y + dy) for dx, dy in spots)
    return read


def steady(read, what, condition):
    """The first reading that the next one repeats (the badge fades in and out) and that meets condition."""
    last = [None]

    def probe():
        now = read()
        ready = now == last[0] and condition(now)
        last[0] = now
        return now if ready else None
    return wait_for(what, probe, timeout=10, interval=0.1)


def check_the_badge(desktop, icons, place, window):
    """Z shows 1, the next Z another number, the title takes the badge away,
    and a Z shows 1 again; left showing for Esc."""
    read = badge_reader(desktop, icons, place)
    bare = steady(read, "the task without a badge", lambda _: True)
    desktop.key(window, "z")
    desktop.park_pointer()
    one = steady(read, "a badge after Z", lambda now: now != bare)
    desktop.key(window, "z")
    desktop.park_pointer()
    steady(read, "another number after the second Z", lambda now: now not in (bare, one))
    desktop.key(window, "z", "z", "z", "z")
    desktop.park_pointer()
    steady(read, "no badge on the title", lambda now: now == bare)
    desktop.key(window, "z")
    desktop.park_pointer()
    steady(read, "the badge of 1 again", lambda now: now == one)
    return read, one


def test_the_installed_game_shows_the_live_egg(desktop):
    icons = Icons(desktop.args.source)
    entry = open(desktop.entry, encoding="utf-8").read()
    check(re.search(r"^Icon=punitama$", entry, re.M) and not re.search(r"^NoDisplay=true", entry, re.M),
          "the menu's entry lost its icon:\n" + entry)
    # From the menu, as Plasma's launcher starts an entry.
    desktop.spawn(["kioclient5", "exec", desktop.entry])
    window = wait_for("the game's window", lambda: int((desktop.probe(
        "windows", "--class", "punitama", check_rc=False).split() or ["0"])[0], 0), timeout=20)
    pid = desktop.pid(window)
    wm_class = desktop.probe("class", window).strip()
    check(wm_class == "punitama punitama", "not the installed game's class: " + wm_class)
    try:
        desktop.park_pointer()
        place = the_task(desktop, icons)
        # An egg frame after the first tick, then the blink; the real game
        # may raise a request meanwhile, which changes the colour, not the blink.
        seen = watch(desktop, icons, place, 6, until=lambda seen: sum(1 for s in seen if s not in (None, "emblem")) >= 3)
        eggs = [s for s in seen if s not in (None, "emblem")]
        check(len(eggs) >= 3 and len({e % 2 for e in eggs}) == 2,
              "the task's icon at %r did not blink through the egg's frames: %r" % (place, seen))
        desktop.screenshot("linux-taskbar-plasma.png")
        read, one = check_the_badge(desktop, icons, place, window)
        desktop.key(window, "Escape")
        wait_for("the game to end on Esc", lambda: process_ended(pid), timeout=5)
        steady(read, "the badge gone after Esc", lambda now: now != one)
    finally:
        if not process_ended(pid):
            os.kill(pid, 9)

    # Every request's colour: the test build carries the game's class and
    # names the same entry, so Plasma matches it as it matches the game; a
    # seed whose first four requests are the four kinds, each answered once
    # both its frames were on the task.
    plan = dict(line.split(" ", 1) for line in subprocess.run(
        [desktop.args.plan, "colours", "20000"], capture_output=True, text=True, check=True).stdout.splitlines())
    types = [int(t) for t in plan["types"].split()]
    answers = [int(a) for a in plan["answers"].split()]
    trace = Trace(os.path.join(desktop.tmp, "trace"))
    game = desktop.start_game([desktop.args.testbuild, "--seed", plan["seed"], "--tick-ms", TICK_MS,
                               "--trace", trace.path])
    window = desktop.window_of(game)
    desktop.park_pointer()
    place = the_task(desktop, icons)
    answered, since = [], set()

    def answer_once_both_frames_shown(seen):
        since.add(seen[-1])
        n = len(answered)
        if n < 4 and {2 * types[n], 2 * types[n] + 1} <= since:
            desktop.key(window, *(["z"] * answers[n] + ["x"]))
            desktop.park_pointer()
            answered.append(types[n])
            since.clear()

    seen = watch(desktop, icons, place, 40, until=lambda seen: len(answered) == 4,
                 on_change=answer_once_both_frames_shown)
    missing = [k for k in range(2, 10) if k not in seen]
    check(not missing, "request frames %r never showed on the task; it showed %r (requests %r)"
          % (missing, seen, [c for c in trace.events("cue") if c[1].startswith("ptsound1")]))
    desktop.key(window, "Escape")
    check(game.wait(timeout=5) == 0, "Esc: exit status %r" % game.returncode)
    desktop.check_trace(trace)


test_the_installed_game_shows_the_live_egg.desktops = ("plasma",)
test_the_installed_game_shows_the_live_egg.desktop_options = {"installed": True}


def test_box_with_the_installed_entries(desktop):
    """The hatch box under KWin while another program has the keys, with the
    entries Plasma ties the game's windows to."""
    test_box_waits_while_another_program_has_the_keys(desktop)


test_box_with_the_installed_entries.desktop_options = {"installed": True}


if __name__ == "__main__":
    main([test_the_installed_game_shows_the_live_egg, test_box_with_the_installed_entries], "plasma")
