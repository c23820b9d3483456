"""The selected command as the task's number badge, watched on a session bus
of the desktop's own: the launcher entry's count follows every change of the
caption and nothing else, the title clears it, and so do the hatch and every
way the game ends; without a session bus the game plays as ever and says
nothing."""

import os
import signal
import subprocess

from desktop import check, ended_with_0, main, wait_for

TITLE = "【ぷにたま】"
APP_URI = "application://punitama-egg.desktop"


class BadgeMonitor:
    """dbus-monitor on the desktop's session bus: every launcher entry
    update seen, as (sender, uri, count, visible)."""

    def __init__(self, desktop):
        check(desktop.env.get("DBUS_SESSION_BUS_ADDRESS"), "the desktop has no session bus")
        self.path = os.path.join(desktop.tmp, "bus-monitor.txt")
        with open(self.path, "w") as out:
            desktop.procs.append(subprocess.Popen(["dbus-monitor", "--monitor"], env=desktop.env, stdout=out,
                                                  stderr=subprocess.STDOUT))
        # Becoming a monitor, it loses its own name: from then on it sees everything.
        wait_for("dbus-monitor watching the bus", lambda: "member=NameLost" in open(self.path).read(), timeout=10)

    def updates(self):
        found, block = [], None
        for line in open(self.path, encoding="utf-8", errors="replace").read().splitlines() + [""]:
            if not line.startswith(" "):
                if block:
                    found.append(tuple(block))
                block = None
                if "interface=com.canonical.Unity.LauncherEntry; member=Update" in line:
                    block = [line.split("sender=", 1)[1].split()[0], None, None, None]
            elif block is not None:
                words = line.split()
                if words[0] == "string" and block[1] is None:
                    block[1] = words[1].strip('"')
                elif words[:2] == ["variant", "int64"]:
                    block[2] = int(words[2])
                elif words[:2] == ["variant", "boolean"]:
                    block[3] = words[2] == "true"
        return found

    def counts_since(self, start):
        """The counts shown by the updates after the first `start`, all from
        one sender, each for the game's entry and visible exactly when not 0."""
        seen = self.updates()[start:]
        check(len({s for s, _, _, _ in seen}) <= 1, "updates from more than one sender: %r" % seen)
        for sender, uri, count, visible in seen:
            check(uri == APP_URI and visible == (count != 0), "not a badge of the game's entry: %r" % (seen,))
        return [count for _, _, count, _ in seen]

    def wait_counts(self, start, want):
        wait_for("the badge's counts %r" % want, lambda: self.counts_since(start) == want, timeout=5)


def select(desktop, window, keys, caption):
    desktop.key(window, *keys)
    wait_for("the caption " + caption, lambda: desktop.caption(window) == caption, timeout=5)


def test_the_badge_follows_the_command(desktop):
    monitor = BadgeMonitor(desktop)

    # The game: each change once, nothing for the title it starts with, and
    # the clear on Esc on the bus before the program is gone.
    start = len(monitor.updates())
    game = desktop.start_game([desktop.args.game])
    window = desktop.window_of(game, TITLE)
    select(desktop, window, ["z"], "：あたためる")
    monitor.wait_counts(start, [1])
    select(desktop, window, ["z"], "：みずをかける")
    select(desktop, window, ["z", "z", "z", "z"], TITLE)
    select(desktop, window, ["z", "x"], TITLE)
    select(desktop, window, ["z"], "：あたためる")
    desktop.key(window, "Escape")
    ended_with_0(game, "Esc")
    monitor.wait_counts(start, [1, 2, 3, 4, 5, 0, 1, 0, 1, 0])

    # SIGTERM, as a session's end sends it, and the window closed as a
    # taskbar's Close does.
    ways = [("SIGTERM", lambda game, window: game.send_signal(signal.SIGTERM)),
            ("the taskbar's Close", lambda game, window: desktop.close_window(window, taskbar=True))]
    for how, end in ways:
        start = len(monitor.updates())
        game = desktop.start_game([desktop.args.game])
        window = desktop.window_of(game, TITLE)
        select(desktop, window, ["z", "z", "z"], "：さんぽする")
        end(game, window)
        ended_with_0(game, how)
        monitor.wait_counts(start, [1, 2, 3, 0])

    # The hatch takes the game's task away: the badge goes with it, before the
    # birth window is closed. No request answered, so only the Z reaches the game.
    plan = dict(line.split(" ", 1) for line in subprocess.run(
        [desktop.args.plan, "lapses", "100000"], capture_output=True, text=True, check=True).stdout.splitlines())
    start = len(monitor.updates())
    game = desktop.start_game([desktop.args.testbuild, "--seed", plan["seed"], "--tick-ms", "10"])
    window = desktop.window_of(game, TITLE)
    select(desktop, window, ["z"], "：あたためる")
    box = desktop.window_of(game, "ぷにたま", timeout=30)
    desktop.key(box, "Return")
    birth = desktop.window_of(game, "誕生！", timeout=5)
    monitor.wait_counts(start, [1, 0])
    desktop.close_window(birth)
    ended_with_0(game, "closing the birth window")
    check(monitor.counts_since(start) == [1, 0], "more after the hatch: %r" % monitor.counts_since(start))

    # Where systemd's user sessions put the bus, with no address in the
    # environment; a folder name that the address must escape.
    socket = desktop.env["DBUS_SESSION_BUS_ADDRESS"].split("unix:path=", 1)[1].split(",")[0]
    runtime = os.path.join(desktop.tmp, "run time ~%")
    os.mkdir(runtime, 0o700)
    os.symlink(socket, os.path.join(runtime, "bus"))
    start = len(monitor.updates())
    env = dict(desktop.env, XDG_RUNTIME_DIR=runtime)
    env.pop("DBUS_SESSION_BUS_ADDRESS")
    game = subprocess.Popen([desktop.args.game], env=env, cwd=desktop.tmp)
    desktop.procs.append(game)
    window = desktop.window_of(game, TITLE)
    select(desktop, window, ["z"], "：あたためる")
    desktop.key(window, "Escape")
    ended_with_0(game, "Esc")
    monitor.wait_counts(start, [1, 0])

    # No session bus, or one that is not there: no badge and not a word.
    for how, address in (("no session bus", None), ("a bus address with nothing behind it",
                                                     "unix:path=" + os.path.join(desktop.tmp, "no-bus"))):
        start = len(monitor.updates())
        env = dict(desktop.env)
        env.pop("DBUS_SESSION_BUS_ADDRESS")
        if address:
            env["DBUS_SESSION_BUS_ADDRESS"] = address
        game = subprocess.Popen([desktop.args.game], env=env, cwd=desktop.tmp, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        desktop.procs.append(game)
        window = desktop.window_of(game, TITLE)
        select(desktop, window, ["z", "z"], "：みずをかける")
        select(desktop, window, ["z"], "：さんぽする")
        desktop.key(window, "Escape")
        out, err = game.communicate(timeout=5)
        check(game.returncode == 0, "%s: exit status %r" % (how, game.returncode))
        check(not out and not err, "%s: the game printed %r" % (how, out + err))
        check(monitor.counts_since(start) == [], "%s: a badge reached the harness's bus" % how)


test_the_badge_follows_the_command.desktop_options = {"bus": True}


if __name__ == "__main__":
    main([test_the_badge_follows_the_command], "badge")
