# The cues heard against the cues started, by time. Files: the cues started,
# "MS CUE" in the trace's order; the stretches heard, "segment START LEN CUE"
# (tone-track --segments). Each cue must be heard, at its pitch, within
# audible_ms of its start on the recording's clock (set by the first cue),
# unless the next cue came within audible_ms and cut it off before Wine's
# sound path made it audible; never the hatch. Every stretch heard must be a
# cue started then.
#   awk -v audible_ms=MS -v early_ms=MS -f cues_in_time.awk CALLS SEGMENTS
BEGIN { n = 0; m = 0 }
FILENAME == ARGV[1] { cm[n] = $1; cc[n] = $2; n++; next }
{ ss[m] = $2; sl[m] = $3; sc[m] = $4; m++ }
END {
  if (n == 0 || m == 0) { print "FAIL: " n " cues started, " m " stretches heard"; exit 1 }
  # The recording's clock against the trace's, from the first cue.
  offset = ss[0] - cm[0]
  k = 0; prev = -1; heard = 0; unheard = 0
  for (i = 0; i < n; i++) {
    t = cm[i] + offset
    gap = i < n - 1 ? cm[i + 1] - cm[i] : -1
    # A stretch heard before this cue could have sounded belongs to no cue.
    while (k < m && ss[k] < t - early_ms) {
      printf "FAIL: heard cue %d at %d ms of the recording, which no cue started then explains\n", sc[k], ss[k]
      bad = 1; k++
    }
    if (k < m && sc[k] == cc[i] && ss[k] <= t + audible_ms) { prev = k++; heard++; continue }
    # The same cue again while its last stretch still sounds: one stretch heard.
    if (prev >= 0 && sc[prev] == cc[i] && ss[prev] + sl[prev] >= t) { heard++; continue }
    if (cc[i] == 2 || i == n - 1) { printf "FAIL: cue %d at %d ms (the last) never heard\n", cc[i], cm[i]; bad = 1 }
    else if (gap > audible_ms) {
      printf "FAIL: cue %d at %d ms never heard, though the next cue came %d ms later (expected: heard once it sounds for %d ms)\n", cc[i], cm[i], gap, audible_ms
      bad = 1
    }
    unheard++
  }
  for (; k < m; k++) { printf "FAIL: heard cue %d at %d ms of the recording after the last cue\n", sc[k], ss[k]; bad = 1 }
  printf "cues heard: %d of %d, %d cut off by the next within %d ms before they sounded\n", heard, n, unheard, audible_ms
  exit bad
}
