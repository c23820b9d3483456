#!/usr/bin/env python3
"""Runs a server so that nothing it starts outlives it, however late it starts
and however it hides: every process the server leaves behind, detached or
not, becomes this process's child, and ends with the server.

    reap.py COMMAND [ARGS...]

TERM, INT and HUP go to the server; once it has ended (or a second after
such a signal), what is left of its tree is killed and reaped until nothing
is left. The exit status is the server's (128 + N for a signal N).
"""
import ctypes
import os
import signal
import sys

PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36
# A server asked to stop that takes longer is killed with the rest.
GRACE_SECONDS = 1.0

libc = ctypes.CDLL(None, use_errno=True)


class Overdue(Exception):
    pass


def children():
    """This process's children, zombies included."""
    me = os.getpid()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        # The command name may hold spaces and parentheses: the fields follow the last ")".
        if int(stat[stat.rindex(")") + 2:].split()[1]) == me:
            found.append(int(entry))
    return found


def end_the_tree():
    while True:
        for pid in children():
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        try:
            os.waitpid(-1, 0)
        except ChildProcessError:
            return


def main():
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        sys.exit("reap.py: cannot become a subreaper: %s" % os.strerror(ctypes.get_errno()))
    server = os.fork()
    if server == 0:
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)
        try:
            os.execvp(sys.argv[1], sys.argv[1:])
        finally:
            os._exit(127)
    running = [True]

    def stop(signum, frame):
        if running[0]:
            os.kill(server, signum)
            signal.setitimer(signal.ITIMER_REAL, GRACE_SECONDS)

    def overdue(signum, frame):
        raise Overdue()

    signal.signal(signal.SIGALRM, overdue)
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, stop)
    status = 128 + signal.SIGKILL
    try:
        while running[0]:
            # Orphans of the server come here too: reaped as they end.
            pid, wait_status = os.waitpid(-1, 0)
            if pid == server:
                running[0] = False
                status = os.waitstatus_to_exitcode(wait_status)
                status = 128 - status if status < 0 else status
    except Overdue:
        running[0] = False
    signal.setitimer(signal.ITIMER_REAL, 0)
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, signal.SIG_IGN)
    end_the_tree()
    sys.exit(status)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: reap.py COMMAND [ARGS...]")
    main()
