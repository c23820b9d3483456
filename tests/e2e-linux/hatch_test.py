"""A whole game played by keys to the hatch through the test build: the box,
the taskbar button going, the birth window with the creature the score
earned, and every way of closing it ending the program with status 0."""

import os
import signal
import subprocess
import time

from desktop import (SCREEN_H, SCREEN_W, Failure, Icons, Trace, check, ended_with_0, exit_status, main, read_xpm,
                     the_task, wait_for)
from panel_test import locate_button, still_screen, with_the_button

TICK_MS = "25"
RED, WHITE = (255, 0, 0), (255, 255, 255)


def plan_game(desktop):
    out = subprocess.run([desktop.args.plan, "100000", "1000"], capture_output=True, text=True, check=True).stdout
    plan = dict(line.split(" ", 1) for line in out.splitlines())
    plan["answers"] = [int(a) for a in plan["answers"].split()]
    return plan


def play_to_the_hatch(desktop, plan, trace):
    """Answers every odd-numbered request with its command, as planned, and
    returns the game once the hatch box is up."""
    game = desktop.start_game([desktop.args.testbuild, "--seed", plan["seed"], "--tick-ms", TICK_MS,
                               "--trace", trace.path])
    window = desktop.window_of(game)
    answered = 0
    deadline = time.monotonic() + 60
    while not trace.events("box-open"):
        check(time.monotonic() < deadline, "no hatch within 60 s")
        check(game.poll() is None, "the game ended before the hatch")
        raised = [c for c in trace.cues() if c[1] == "ptsound1.wav"]
        if len(raised) > answered:
            answered += 1
            if answered % 2 == 1:
                command = plan["answers"][answered - 1]
                desktop.key(window, *(["z"] * command + ["x"]))
        time.sleep(0.005)
    return game, window


def the_box(desktop, game):
    box = desktop.window_of(game, "ぷにたま", timeout=5)
    x, y, w, h = desktop.geometry(box)
    check(0 <= x and x + w <= SCREEN_W and 0 <= y and y + h <= SCREEN_H, "the box is not on the screen: %r" % ((x, y, w, h),))
    # Tied to the game's hidden entry, as mainForm is: a task manager that
    # matched it to the menu's entry would draw that entry's icon.
    try:
        wait_for("the box's entry", lambda: desktop.probe("entry", box, check_rc=False).strip() == "punitama-egg",
                 timeout=3)
    except Failure:
        raise Failure("the box names the entry %r, not punitama-egg" % desktop.probe("entry", box, check_rc=False))
    return box


def box_gets_the_keys(desktop, box, failure):
    """Fails with failure unless the box becomes the active window within 3 s."""
    try:
        wait_for("the box active", lambda: desktop.active_window() == box, timeout=3)
    except Failure:
        raise Failure("%s: the active window is %r, the box %r" % (failure, desktop.active_window(), box))


def pixels(part):
    return [tuple(part.raw[i : i + 3]) for i in range(0, len(part.raw), 3)]


def check_birth_window(desktop, plan, game):
    birth = desktop.window_of(game, "誕生！", timeout=5)
    x, y, w, h = desktop.geometry(birth)
    check((w, h) == (325, 101), "client area %dx%d, expected 325x101" % (w, h))
    # The whole window, frame and all, in the middle of the screen (an odd
    # frame size leaves half a pixel).
    fx, fy, fw, fh = desktop.frame(birth)
    check(abs((fx + fw / 2) - SCREEN_W / 2) <= 1 and abs((fy + fh / 2) - SCREEN_H / 2) <= 1,
          "birth window not centred: frame %dx%d at %d,%d, client at %d,%d" % (fw, fh, fx, fy, x, y))
    # Fixed single border with the close box only: the window asks for no
    # resizing, minimising or maximising (openbox still draws its own buttons
    # by design; desktops that honour the Motif hints drop them).
    hints = desktop.hints(birth)
    check(hints.get("min") == (325, 101) and hints.get("max") == (325, 101), "birth window is resizable: %s" % hints)
    check("motif" in hints, "birth window has no Motif hints: %s" % hints)
    flags, functions, decorations = hints["motif"]
    check(flags & 1 and not functions & (0x01 | 0x02 | 0x08 | 0x10), "functions 0x%x allow more than move and close" % functions)
    check(flags & 2 and not decorations & (0x01 | 0x04 | 0x20 | 0x40), "decorations 0x%x ask for more" % decorations)
    index = int(plan["outcome"])

    # Drawn once the name shows: the whole window comes to the screen at once.
    wait_for("the birth window drawn", lambda: any(
        p == (0, 0, 192) for p in pixels(desktop.grab((x + 128, y + 16, 185, 25)))), timeout=10, interval=0.05)
    screen = desktop.screenshot("linux-birth-window.png")
    at = lambda cx, cy: screen.pixel(x + cx, y + cy)
    # Shape1: 5 red pixels inside its 81x81 bounds at (1, 8), white within.
    for cx, cy in [(1, 8), (5, 40), (81, 40), (40, 8), (40, 12), (40, 88), (77, 84)]:
        check(at(cx, cy) == RED, "frame pixel (%d,%d) is %r, not red" % (cx, cy, at(cx, cy)))
    for cx, cy in [(6, 40), (7, 14), (75, 82), (0, 40), (83, 40)]:
        check(at(cx, cy) == WHITE, "pixel (%d,%d) is %r, not white" % (cx, cy, at(cx, cy)))
    # Image1: the picture pixel for pixel at (9, 16), backdrop colour and all.
    picture = read_xpm(os.path.join(desktop.args.source, "assets", "src", "egg_%02d.xpm" % index))
    wrong = [(px, py) for py in range(64) for px in range(64) if at(9 + px, 16 + py) != picture[py][px]]
    check(not wrong, "%d picture pixels differ, first at %r" % (len(wrong), wrong[:1]))
    # Label2 writes the name in dark blue.
    blue = sum(1 for cy in range(16, 41) for cx in range(128, 313) if at(cx, cy) == (0, 0, 192))
    check(blue > 20, "no dark blue name in Label2")
    return birth


def test_whole_game_closed_with_the_close_box(desktop):
    plan = plan_game(desktop)
    trace = Trace(os.path.join(desktop.tmp, "trace"))
    game, window = play_to_the_hatch(desktop, plan, trace)
    box = the_box(desktop, game)
    # Ticks keep coming while the box is open; none opens a second box.
    ticks = len(trace.events("tick"))
    wait_for("ticks while the box is open", lambda: len(trace.events("tick")) >= ticks + 5, timeout=2)
    check(window in desktop.client_list(), "the taskbar button went before the box was answered")
    # The player was playing: the box takes the keys by itself.
    box_gets_the_keys(desktop, box, "the box did not take the keys from the active game")
    desktop.type_keys("Return")
    wait_for("the box to close", lambda: trace.events("box-closed"), timeout=3)
    wait_for("the taskbar button to go", lambda: window not in desktop.client_list(), timeout=3)
    check(not desktop.exists(window), "mainForm still exists")
    birth = check_birth_window(desktop, plan, game)
    check(birth in desktop.client_list(), "the birth window has no taskbar button")
    desktop.key(birth, "Escape", "z", "x")
    time.sleep(0.3)
    check(game.poll() is None, "a key in the birth window ended the game")
    # The close box sits at the right end of the title bar.
    bx, by, bw, _ = desktop.geometry(birth)
    desktop.click(bx + bw - 8, by - 10)
    check(exit_status(game) == 0, "close box: exit status %r" % game.returncode)
    # One box, the hatch's cue once and last, the creature the planned score
    # earns with its name and points, no tick after the hatch.
    desktop.check_trace(trace, "--hatch", "--outcome", plan["outcome"])


def the_games_button(desktop, window, before, icons):
    """Where to click the game's button on the panel: Plasma's icons-only
    task by the egg drawn on it, other panels by where its caption changes
    with a Z."""
    if desktop.kind == "plasma":
        x, y = the_task(desktop, icons)
        return x + 16, y + 16
    wait_for("the game's icon", lambda: desktop.icon(window), timeout=5)
    return locate_button(desktop, window, before, with_the_button(desktop, before))


def test_box_waits_while_another_program_has_the_keys(desktop):
    """The hatch comes while the player types elsewhere: the box shows on top
    without taking the keys, the game's button asks for attention (on Plasma
    still showing the live egg), and one click on that button, or on the
    box, gives the box the keys."""
    # No request answered; the Z that finds the button only selects a command.
    plan = dict(line.split(" ", 1) for line in subprocess.run(
        [desktop.args.plan, "lapses", "100000"], capture_output=True, text=True, check=True).stdout.splitlines())
    trace = Trace(os.path.join(desktop.tmp, "trace"))
    icons = Icons(desktop.args.source)
    desktop.park_pointer()
    before = still_screen(desktop)
    # Slow enough ticks that the button is found before the hatch.
    game = desktop.start_game([desktop.args.testbuild, "--seed", plan["seed"], "--tick-ms", "50",
                               "--trace", trace.path])
    window = desktop.window_of(game)
    # (Before the other program comes, whose button changes too as the keys move.)
    button = the_games_button(desktop, window, before, icons)
    desktop.spawn(["xmessage", "-geometry", "+600+300", "typing here"])
    typing = wait_for("the other window", lambda: int((desktop.probe(
        "windows", "--class", "Xmessage", check_rc=False).split() or ["0"])[0], 0), timeout=5)
    desktop.activate(typing)
    desktop.park_pointer()
    if desktop.kind != "plasma":
        # A part of the caption, where the egg's blink does not reach, once
        # the panel has drawn the keys' move.
        caption = (button[0] - 20, button[1] - 5, 40, 10)

        def still_caption():
            first = desktop.grab(caption)
            time.sleep(0.3)
            return first if desktop.grab(caption).raw == first.raw else None
        calm = wait_for("the game's button to be still", still_caption, timeout=5, interval=0)
    check(not trace.events("box-open"), "the hatch came before the game's button was found")
    wait_for("the hatch box", lambda: trace.events("box-open"), timeout=60)
    box = the_box(desktop, game)
    time.sleep(0.5)
    check(desktop.active_window() == typing, "the box took the keys from the other program (active %r, box %r)"
          % (desktop.active_window(), box))
    # The box's own call, for taskbars that fold it into the game's button,
    # and mainForm's, for those that only leave it out.
    for who, asking in (("the box", box), ("the game's button", window)):
        wait_for(who + " to ask for attention",
                 lambda: "_NET_WM_STATE_DEMANDS_ATTENTION" in desktop.wm_state(asking), timeout=3)
    check("_NET_WM_STATE_ABOVE" in desktop.wm_state(box), "the box is not on top: %r" % desktop.wm_state(box))
    if desktop.kind == "plasma":
        # Plasma draws the entry's icon for a task it ties to the menu's entry.
        place = (button[0] - 16, button[1] - 16)
        seen = [icons.shown_at(desktop.grab(place + (32, 32)), place) for _ in range(10)]
        check(all(s not in (None, "emblem") for s in seen),
              "the task at %r did not keep the egg during the box: %r" % (place, seen))
    else:
        # The panel has taken the box in once the button shows its call
        # (a box of its own would make it a group's button instead).
        wait_for("the game's button to change on the panel", lambda: desktop.grab(caption).raw != calm.raw,
                 timeout=5, interval=0.1)
    # An Enter meant for the other program leaves the box open.
    desktop.type_keys("Return")
    time.sleep(0.3)
    check(not trace.events("box-closed"), "an Enter typed in the other program closed the box")
    desktop.click(*button)
    box_gets_the_keys(desktop, box, "one click on the game's button at %d,%d left the keys elsewhere" % button)
    # Back to the other program; a click on the box's text gives it the keys too.
    desktop.activate(typing)
    wait_for("the other window active again", lambda: desktop.active_window() == typing, timeout=3)
    x, y, w, h = desktop.geometry(box)
    desktop.click(x + w // 2, y + 12)
    box_gets_the_keys(desktop, box, "a click on the box left the keys elsewhere")
    desktop.type_keys("Return")
    wait_for("the box to close on Enter", lambda: trace.events("box-closed"), timeout=3)
    desktop.window_of(game, "誕生！", timeout=5)
    game.send_signal(signal.SIGTERM)
    check(exit_status(game) == 0, "SIGTERM: exit status %r" % game.returncode)
    desktop.check_trace(trace, "--hatch")


def test_whole_game_other_ways_to_close(desktop):
    plan = plan_game(desktop)
    ways = [
        ("Alt+F4", lambda w, g: desktop.key(w, "alt+F4")),
        ("SIGTERM", lambda w, g: g.send_signal(signal.SIGTERM)),
    ]
    for n, (how, action) in enumerate(ways):
        trace = Trace(os.path.join(desktop.tmp, "trace-%d" % n))
        game, _ = play_to_the_hatch(desktop, plan, trace)
        desktop.key(the_box(desktop, game), "Return")
        birth = desktop.window_of(game, "誕生！", timeout=5)
        wait_for("the birth window shown", lambda: trace.events("birth-shown") and birth in desktop.client_list(),
                 timeout=10)
        action(birth, game)
        ended_with_0(game, how)
        desktop.check_trace(trace, "--hatch", "--outcome", plan["outcome"])


if __name__ == "__main__":
    main([test_whole_game_closed_with_the_close_box, test_box_waits_while_another_program_has_the_keys,
          test_whole_game_other_ways_to_close], "hatch")
