# shellcheck shell=bash
# Paired turns, sourced by the benches. A figure that a busy machine moves
# (start-up, CPU, latency) is taken for every program back to back in each
# turn, the order reversed every other turn, so that warm caches and a slowly
# changing load fall on all of them alike; a goal is judged on the median of
# the turns' own ratios, printed with the lowest and highest of them.
#
#   by_turns LABEL TURNS MEASURE NAME...
#       runs `MEASURE NAME` (which sets $result, "-" for a figure it could
#       not take; $turn_label is LABEL meanwhile) for each name, TURNS times;
#       each name's figures, one a turn, go to $turns_dir/LABEL.NAME
#   turns_median LABEL NAME     the median of NAME's figures
#   turns_ratio LABEL A B       "MEDIAN LOWEST HIGHEST" of A / B over the turns
#                               that gave both, to two places ("- - -" if none)
#   median                      of the numbers on stdin ("-" lines left out;
#                               "-" when none is left)

turns_dir=$harness_tmp/turns
mkdir -p "$turns_dir"

median() {
  { grep -v '^-\?$' || true; } | sort -g |
    awk '{ v[n++] = $1 } END { if (!n) print "-"; else print (n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2) }'
}

by_turns() {
  local label=$1 turns=$2 measure=$3 turn i name names
  shift 3
  for name in "$@"; do : >"$turns_dir/$label.$name"; done
  # shellcheck disable=SC2034  # read by MEASURE
  turn_label=$label
  for ((turn = 0; turn < turns; turn++)); do
    names=("$@")
    if ((turn % 2)); then
      names=()
      for ((i = $#; i > 0; i--)); do names+=("${!i}"); done
    fi
    for name in "${names[@]}"; do
      result=-
      "$measure" "$name"
      echo "${result:--}" >>"$turns_dir/$label.$name"
    done
  done
}

turns_median() { median <"$turns_dir/$1.$2"; }

turns_ratio() {
  paste "$turns_dir/$1.$2" "$turns_dir/$1.$3" |
    awk '$1 != "-" && $2 != "-" && $2 + 0 > 0 { print $1 / $2 }' | sort -g |
    awk '{ v[n++] = $1 } END {
      if (!n) { print "- - -"; exit }
      m = n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2
      printf "%.2f %.2f %.2f\n", m, v[0], v[n - 1] }'
}

# What each part of a bench costs: `lap NAME` after each part, $laps printed
# at the end ("NAME N s, ...").
laps="" lap_at=$SECONDS
lap() {
  laps+="${laps:+, }$1 $((SECONDS - lap_at)) s"
  lap_at=$SECONDS
}
