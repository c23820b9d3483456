"""The game as a player meets it on the panel: nothing of it shows anywhere
else on the screen, and clicks on its button, however many, leave it the
active window with the keys."""

import subprocess
import time

from desktop import CAPTIONS, Failure, Icons, check, exit_status, main, wait_for


def inside(point, rects):
    x, y = point
    return any(rx <= x < rx + rw and ry <= y < ry + rh for rx, ry, rw, rh in rects)


def outside_the_panels(desktop, screen, before):
    """The pixels that changed from before anywhere but on a panel."""
    panels = desktop.panels()
    check(panels, "no panel on the screen")
    return [p for p in screen.changed(before) if not inside(p, panels)]


def still_screen(desktop):
    """The screen once nothing moves on it: panels go on drawing themselves
    for a while after they dock (XFCE's second panel comes a second or two
    later)."""
    def still():
        first = desktop.screenshot()
        time.sleep(0.5)
        second = desktop.screenshot()
        return second if second.raw == first.raw else None
    return wait_for("the desktop to be still", still, timeout=20, interval=0)


def with_the_button(desktop, before):
    """The screen once the panel has drawn the game's button: the first shot
    in which a place on a panel that had changed from before has changed to
    a third look (the egg's blink on its button; a clock or a pager redrawn
    as the game comes changes a place once, or back). Shots take seconds on a
    loaded machine, so no still moment between two blinks is waited for."""
    panels = desktop.panels()
    last = before

    def changed(screen, other):
        return set(p for panel in panels for p in screen.changed(other, panel))

    def drawn():
        nonlocal last
        shot = desktop.screenshot()
        blinked = changed(shot, last) & changed(last, before) & changed(shot, before)
        last = shot
        return shot if blinked else None
    return wait_for("the panel to draw the game's button", drawn, timeout=30, interval=0)


def start_and_shoot(desktop):
    """The screen before the game, the game and its window, and the screen with it."""
    desktop.park_pointer()
    before = still_screen(desktop)
    game = desktop.start_game([desktop.args.game])
    window = desktop.window_of(game)
    wait_for("the game's icon", lambda: desktop.icon(window), timeout=5)
    return before, game, window, with_the_button(desktop, before)


def column_runs(points, gap=24):
    """(left, right) of each run of columns that holds points, runs split at gaps wider than gap."""
    columns = sorted({x for x, _ in points})
    runs, start = [], columns[0]
    for a, b in zip(columns, columns[1:] + [None]):
        if b is None or b - a > gap:
            runs.append((start, a))
            start = b
    return runs


def find_button(desktop, before, after, recaptioned):
    """Where to click the game's button: the biggest part of a panel that
    changed again after the game came, with its caption (or its icon's blink),
    and had changed when it came; neither a clock nor a panel redrawing its
    background is taken for it."""
    panels = desktop.panels()
    appeared = set(p for p in after.changed(before) if inside(p, panels))
    captioned = [p for p in recaptioned.changed(after) if inside(p, panels)]
    check(appeared, "no panel changed when the game started")
    check(captioned, "no panel changed with the game's caption")
    # A clock turning over meanwhile is a smaller change.
    runs = [[(x, y) for x, y in captioned if left <= x <= right] for left, right in column_runs(captioned)]
    text = max(runs, key=len)
    left, right = min(x for x, _ in text), max(x for x, _ in text)
    check(any(p in appeared for p in text), "the caption's place did not change when the game came")
    rows = [y for _, y in text]
    return (left + right) // 2, (min(rows) + max(rows)) // 2


def locate_button(desktop, window, before, after):
    """Where to click the game's button (find_button), once a Z has changed
    its caption; before: the screen without the game, after: with it."""
    desktop.key(window, "z")
    desktop.park_pointer()
    wait_for("the first command's caption", lambda: desktop.caption(window) == CAPTIONS[1], timeout=3)
    panels = desktop.panels()

    def recaptioned():
        screen = desktop.screenshot()
        return screen if any(inside(p, panels) for p in screen.changed(after)) else None
    return find_button(desktop, before, after, wait_for("the panel to show the new caption", recaptioned,
                                                        timeout=5, interval=0.1))


def test_nothing_of_the_game_outside_the_panel(desktop):
    before, game, window, _ = start_and_shoot(desktop)
    icons = Icons(desktop.args.source)
    shown = []
    # Over a few ticks (the icon blinks), and after the keys changed the caption.
    for moment in range(3):
        screen = desktop.screenshot("linux-desktop-with-game.png" if moment == 0 else None)
        changed = outside_the_panels(desktop, screen, before)
        check(not changed, "%d pixels changed outside the panel, %d s after the start, first at %r"
              % (len(changed), moment, changed[:3]))
        shown.append(icons.which(desktop.icon(window)))
        # The next tick, as its icon comes.
        try:
            wait_for("the next tick's icon", lambda: icons.which(desktop.icon(window)) != shown[-1], timeout=3,
                     interval=0.05)
        except Failure:
            raise Failure("the window's icon stayed %r for 3 s after %r" % (shown[-1], shown))
    # What the panel shows for the window: the egg, blinking with the ticks.
    shown.append(icons.which(desktop.icon(window)))
    check(None not in shown and len(set(k for k in shown if k != "emblem")) >= 2,
          "the window's icon is not the live egg: %r, one a second" % shown)
    desktop.key(window, "z")
    desktop.park_pointer()
    wait_for("the caption of the first command", lambda: desktop.caption(window) == CAPTIONS[1], timeout=3)
    changed = outside_the_panels(desktop, desktop.screenshot(), before)
    check(not changed, "%d pixels changed outside the panel with the keys, first at %r" % (len(changed), changed[:3]))
    desktop.key(window, "Escape")
    check(exit_status(game) == 0, "Esc: exit status %r" % game.returncode)


def test_clicks_on_its_button_leave_it_the_keys(desktop):
    before, game, window, after = start_and_shoot(desktop)
    check(desktop.active_window() == window, "the game does not start as the active window")
    x, y = locate_button(desktop, window, before, after)
    index = 1

    def z_still_selects(what):
        nonlocal index
        # A minimise, and the game undoing it, happen in this time.
        time.sleep(0.5)
        try:
            wait_for("the game active", lambda: desktop.active_window() == window, timeout=2)
        except Failure:
            raise Failure("%s: the active window is %r, not the game %r (button at %d,%d)"
                          % (what, desktop.active_window(), window, x, y))
        desktop.type_keys("z")
        index = (index + 1) % 6
        try:
            wait_for("the caption", lambda: desktop.caption(window) == CAPTIONS[index], timeout=3)
        except Failure:
            raise Failure("%s: a Z left the caption %r, expected %r" % (what, desktop.caption(window), CAPTIONS[index]))
        state = desktop.state(window)
        check(state != "Iconic", "%s: the window is still iconified: %s" % (what, state))

    # Another window may take the keys; a click on the button gives them
    # back (which also shows that the clicks below land on the button).
    other = subprocess.Popen(["xmessage", "-geometry", "+300+300", "another window"], env=desktop.env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    desktop.procs.append(other)
    message = wait_for("the other window", lambda: int((desktop.probe(
        "windows", "--class", "Xmessage").split() or ["0"])[0], 0), timeout=5)
    desktop.activate(message)
    wait_for("the other window active", lambda: desktop.active_window() == message, timeout=3)
    desktop.click(x, y)
    z_still_selects("a click on the button after another window took the keys")
    other.kill()
    for clicks in (1, 2, 3):
        for _ in range(clicks):
            desktop.click(x, y)
            time.sleep(0.4)
        z_still_selects("%d click(s) on the button at %d,%d" % (clicks, x, y))
    # An iconify asked for by another program, and both again under a new
    # window manager, which takes the window over from the old one.
    desktop.probe("iconify", window)
    z_still_selects("an iconify asked for from outside")
    desktop.restart_window_manager()
    wait_for("the new window manager to take the game's window over", lambda: window in desktop.client_list(),
             timeout=5)
    desktop.probe("iconify", window)
    z_still_selects("an iconify after the window manager restarted")
    desktop.click(x, y)
    z_still_selects("a click on the button after the window manager restarted")
    desktop.key(window, "Escape")
    check(exit_status(game) == 0, "Esc: exit status %r" % game.returncode)


def test_iconify_undone_however_late_the_state_comes(desktop):
    # The X probe plays the window manager, one that sets WM_STATE well
    # after it has unmapped the window.
    game = desktop.start_game([desktop.args.game])
    window = desktop.window_of(game)
    desktop.probe("late-iconify", window, 300, timeout=40)
    desktop.key(window, "Escape")
    check(exit_status(game) == 0, "Esc: exit status %r" % game.returncode)


# With no window manager of its own; once, as the rule is the game's alone.
test_iconify_undone_however_late_the_state_comes.desktop_options = {"kind": "bare"}
test_iconify_undone_however_late_the_state_comes.desktops = ("openbox",)


if __name__ == "__main__":
    main([test_nothing_of_the_game_outside_the_panel, test_clicks_on_its_button_leave_it_the_keys,
          test_iconify_undone_however_late_the_state_comes], "panel")
