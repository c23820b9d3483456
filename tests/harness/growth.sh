#!/usr/bin/env bash
# Judges a soak's memory samples, taken after its warm-up, one a line in run
# order: did the floor rise? Memory a leak takes is never given back, so the
# lowest sample of the run's second half stands above the lowest of its first
# half by all that leaked in between; a heap that grows and shrinks again (as
# Wine's does, a megabyte at a time) comes back down to its floor. Fails when
# the second half's floor is LIMIT % (default 1) or more above the first's.
#   growth.sh [LIMIT] <SAMPLES
limit=${1:-1}
awk -v limit="$limit" '
  NF { s[n++] = $1 }
  END {
    if (n < 6) { print "growth: " n " samples, too few to judge"; exit 2 }
    half = int(n / 2)
    for (i = 0; i < n; i++) {
      if (i < n - half) { if (lo1 == "" || s[i] < lo1) lo1 = s[i]; if (s[i] > hi1) hi1 = s[i] }
      else { if (lo2 == "" || s[i] < lo2) lo2 = s[i]; if (s[i] > hi2) hi2 = s[i] }
    }
    g = (lo2 - lo1) * 100 / lo1
    printf "growth over %d samples: floor %d -> %d (%+.2f %%), peak %d -> %d\n", n, lo1, lo2, g, hi1, hi2
    exit !(g < limit)
  }'
