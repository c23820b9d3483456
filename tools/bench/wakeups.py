#!/usr/bin/env python3
"""Wake-ups of a running process over a stretch of real time, per thread.

A wake-up is one voluntary context switch: each time a thread blocked, it was
woken again after. Preemptions on a busy machine are not wake-ups and are
left out. The process's threads are read from /proc every 200 ms, so a thread
born in the stretch counts from 0 and one that ends in it keeps the last count
seen. Reading /proc does not wake the process.

    wakeups.py PID SECONDS
prints one line per thread, "thread NAME TID WAKEUPS", then
"total WAKEUPS PER_SECOND", then "cpu MILLISECONDS PER_HOUR_S": the CPU time
all threads ran in the stretch (the scheduler's own nanosecond count, not
clock ticks), and that as seconds per hour. NAME is the thread's own (/proc's comm, spaces
made underscores), but "main" for the first thread and "unnamed" for one
that bears the program's name, so that two programs' lines can be set side
by side.
"""

import os
import sys
import time

POLL_S = 0.2


def switches(pid):
    """{tid: (comm, voluntary switches, CPU ns)} of every thread alive now."""
    counts = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return counts
    for tid in tids:
        base = f"/proc/{pid}/task/{tid}"
        try:
            with open(f"{base}/comm", encoding="utf-8", errors="replace") as f:
                comm = f.read().strip()
            with open(f"{base}/schedstat", encoding="utf-8") as f:
                cpu = int(f.read().split()[0])
            with open(f"{base}/status", encoding="utf-8") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        counts[int(tid)] = (comm, int(line.split()[1]), cpu)
                        break
        except OSError:
            continue
    return counts


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: wakeups.py PID SECONDS")
    pid, seconds = int(sys.argv[1]), float(sys.argv[2])
    start = switches(pid)
    if not start:
        sys.exit(f"wakeups.py: no process {pid}")
    last = dict(start)
    begin = time.monotonic()
    end = begin + seconds
    while True:
        now = time.monotonic()
        if now >= end:
            break
        time.sleep(min(POLL_S, end - now))
        last.update(switches(pid))
    elapsed = time.monotonic() - begin
    total = 0
    cpu_ns = 0
    program = last.get(pid, ("", 0, 0))[0]
    for tid in sorted(last):
        comm, count, cpu = last[tid]
        before = start.get(tid, (comm, 0, 0))
        woken = count - before[1]
        total += woken
        cpu_ns += cpu - before[2]
        if tid == pid:
            name = "main"
        elif comm == program:
            name = "unnamed"
        else:
            name = comm.replace(" ", "_")
        print(f"thread {name} {tid} {woken}")
    print(f"total {total} {total / elapsed:.3f}")
    print(f"cpu {cpu_ns / 1e6:.3f} {cpu_ns / 1e9 / elapsed * 3600:.3f}")


if __name__ == "__main__":
    main()
