"""The taskbar window as the player sees it: caption and icon on the taskbar
button, the keys, and the ways out."""

import os
import signal
import subprocess
import sys
import time

from desktop import CAPTIONS, TITLE, Failure, Icons, Trace, check, ended_with_0, exit_status, main, wait_for

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "bench"))
from wakeups import switches  # noqa: E402

# Wake-ups beyond one a tick that the idle game may have over IDLE_TICKS
# ticks: the tick that is running as the count starts or ends. Watching its
# own icon change would cost two more every tick.
IDLE_TICKS = 30
IDLE_ALLOWANCE = 3


def wait_caption(desktop, window, expected, what):
    try:
        wait_for(what, lambda: desktop.caption(window) == expected, timeout=3)
    except Failure:
        raise Failure("%s: caption %r, expected %r" % (what, desktop.caption(window), expected))


def test_title_emblem_and_first_three_frames(desktop):
    icons = Icons(desktop.args.source)
    game = desktop.start_game([desktop.args.game])
    window = desktop.window_of(game)
    check(desktop.caption(window) == TITLE, "caption at start: %r" % desktop.caption(window))
    check(window in desktop.client_list(), "no taskbar entry for the game")
    seen = [(time.monotonic(), icons.which(desktop.icon(window)))]
    check(seen[0][1] == "emblem", "icon at start is %r, not the emblem" % seen[0][1])
    # Every swap must reach the server: watch the property between ticks.
    deadline = time.monotonic() + 5
    while len(seen) < 4 and time.monotonic() < deadline:
        frame = icons.which(desktop.icon(window))
        if frame != seen[-1][1]:
            seen.append((time.monotonic(), frame))
        time.sleep(0.03)
    frames = [f for _, f in seen]
    # Idle on the first tick; a request raised meanwhile changes the colour, never the blink.
    check(len(frames) == 4 and frames[1] == 0 and [f % 2 for f in frames[1:]] == [0, 1, 0],
          "icons over the first three ticks: %r" % frames)
    gaps = [b[0] - a[0] for a, b in zip(seen[1:], seen[2:])]
    check(all(0.8 < gap < 1.25 for gap in gaps), "ticks not a second apart: %r" % gaps)
    check(desktop.caption(window) == TITLE, "a tick changed the caption")
    # The taskbar with the egg and the caption, for people to look at.
    desktop.screenshot("linux-taskbar.png")
    desktop.key(window, "Escape")
    check(exit_status(game) == 0, "Esc: exit status %r" % game.returncode)


def test_keys_by_code(desktop):
    game = desktop.start_game([desktop.args.game])
    window = desktop.window_of(game)
    index = 0

    def press(key, steps, what):
        nonlocal index
        desktop.key(window, key)
        index = (index + steps) % 6 if steps >= 0 else 0
        wait_caption(desktop, window, CAPTIONS[index], what)

    # Six presses of Z go through every caption back to the title.
    for n in range(6):
        press("z", 1, "Z press %d" % (n + 1))
    # (key, select steps or -1 for enter, what), each checked by the caption it leaves;
    # an ignored key shows when the next select lands one step on, not two.
    table = [
        ("shift+z", 1, "Shift+Z selects"),
        ("shift+1", 1, "Shift+1 selects"),
        ("1", 1, "main-row 1 selects"),
        ("a", 0, "A does nothing"),
        ("b", 0, "B does nothing"),
        ("z", 1, "Z after A and B"),
        ("KP_End", 0, "keypad 1 with Num Lock off does nothing"),
        ("KP_Down", 0, "keypad 2 with Num Lock off does nothing"),
        ("z", 1, "Z after the keypad with Num Lock off"),
        ("x", -1, "X enters"),
        ("x", 0, "X with no command does nothing"),
        ("2", 0, "main-row 2 with no command does nothing"),
        ("Caps_Lock", 0, "Caps Lock on"),
        ("z", 1, "Z with Caps Lock selects"),
        ("Caps_Lock", 0, "Caps Lock off"),
        ("shift+2", -1, "Shift+2 enters"),
        ("Num_Lock", 0, "Num Lock on"),
        ("KP_End", 1, "keypad 1 selects"),
        ("KP_End", 1, "keypad 1 selects again"),
        ("KP_Down", -1, "keypad 2 enters"),
        ("z", 1, "Z"),
        ("2", -1, "main-row 2 enters"),
    ]
    for key, steps, what in table:
        press(key, steps, what)
    desktop.key(window, "Escape")
    check(exit_status(game) == 0, "Esc: exit status %r" % game.returncode)


def test_request_colour_on_the_tick_after_it_was_raised(desktop):
    icons = Icons(desktop.args.source)
    plan = dict(line.split(" ", 1) for line in subprocess.run(
        [desktop.args.plan, "3000", "3"], capture_output=True, text=True, check=True).stdout.splitlines())
    first_type = int(plan["types"].split()[0])
    trace = Trace(os.path.join(desktop.tmp, "trace"))
    game = desktop.start_game([desktop.args.testbuild, "--seed", plan["seed"], "--tick-ms", "500",
                               "--trace", trace.path])
    window = desktop.window_of(game)
    wait_for("the first request", lambda: trace.cues(), timeout=6)
    # The raising tick still shows an idle frame...
    idle = icons.which(desktop.icon(window))
    check(idle in (0, 1), "icon on the tick that raised the request: %r" % idle)
    # ...and the next tick the request's own colour, large or small by the blink.
    ticks_then = len(trace.events("tick"))
    wait_for("the next tick", lambda: len(trace.events("tick")) > ticks_then, timeout=2)
    expected = 2 * first_type + (1 if idle == 0 else 0)
    wait_for("the request's frame %d on the taskbar" % expected,
             lambda: icons.which(desktop.icon(window)) == expected, timeout=0.4)
    desktop.key(window, "Escape")
    check(exit_status(game) == 0, "Esc: exit status %r" % game.returncode)
    desktop.check_trace(trace)


def test_idle_game_wakes_once_a_tick(desktop):
    # A request's cue wakes the sound thread: the seed whose first request
    # rises latest keeps the game idle throughout.
    plan = dict(line.split(" ", 1) for line in subprocess.run(
        [desktop.args.plan, "quiet", "3000"], capture_output=True, text=True, check=True).stdout.splitlines())
    check(int(plan["first"]) > 5 + 2 * IDLE_TICKS, "no seed stays idle long enough: %r" % plan)
    trace = Trace(os.path.join(desktop.tmp, "trace"))
    game = desktop.start_game([desktop.args.testbuild, "--seed", plan["seed"], "--tick-ms", "50", "--trace",
                               trace.path])
    window = desktop.window_of(game)
    # Past the start-up's work.
    wait_for("a few ticks", lambda: len(trace.events("tick")) >= 5, timeout=5)
    ticks = len(trace.events("tick"))
    before = switches(game.pid)
    wait_for("%d more ticks" % IDLE_TICKS, lambda: len(trace.events("tick")) >= ticks + IDLE_TICKS, timeout=10)
    after = switches(game.pid)
    ticks = len(trace.events("tick")) - ticks
    check(not trace.cues(), "the idle game played a cue: %r" % trace.cues())
    woken = {"%s %d" % (comm, tid): count - before.get(tid, (comm, 0, 0))[1] for tid, (comm, count, _) in after.items()}
    check(sum(woken.values()) <= ticks + IDLE_ALLOWANCE,
          "%d wake-ups in %d ticks, by thread: %r" % (sum(woken.values()), ticks, woken))
    desktop.key(window, "Escape")
    check(exit_status(game) == 0, "Esc: exit status %r" % game.returncode)


test_idle_game_wakes_once_a_tick.desktops = ("openbox",)


def end_each_way(desktop, ways):
    """(how, action on the window and the game): each on a game of its own."""
    for how, action in ways:
        game = desktop.start_game([desktop.args.game])
        window = desktop.window_of(game)
        action(window, game)
        ended_with_0(game, how)


def test_ways_out_end_with_status_0(desktop):
    end_each_way(desktop, [
        ("Alt+F4", lambda w, g: desktop.key(w, "alt+F4")),
        ("Esc with a command selected", lambda w, g: desktop.key(w, "z", "Escape")),
        ("Close from the taskbar button", lambda w, g: desktop.close_window(w, taskbar=True)),
        ("WM_DELETE_WINDOW", lambda w, g: desktop.close_window(w)),
        ("SIGTERM", lambda w, g: g.send_signal(signal.SIGTERM)),
    ])


def test_alt_f4_that_the_window_manager_lets_through(desktop):
    end_each_way(desktop, [("Alt+F4 reaching the window", lambda w, g: desktop.key(w, "alt+F4"))])


test_alt_f4_that_the_window_manager_lets_through.desktop_options = {"wm_alt_f4": False}
test_alt_f4_that_the_window_manager_lets_through.desktops = ("openbox",)


# The cases that time the game against the clock, which a busy neighbour can
# break, run alone; the others wait for what they look at.
TIMED = [test_title_emblem_and_first_three_frames, test_request_colour_on_the_tick_after_it_was_raised,
         test_idle_game_wakes_once_a_tick]
UNTIMED = [test_keys_by_code, test_ways_out_end_with_status_0, test_alt_f4_that_the_window_manager_lets_through]


if __name__ == "__main__":
    # taskbar_test.py [timed|untimed] ARGS...: one part, or all.
    part = sys.argv.pop(1) if sys.argv[1:2] in (["timed"], ["untimed"]) else None
    main({"timed": TIMED, "untimed": UNTIMED}.get(part, TIMED + UNTIMED), "taskbar")
