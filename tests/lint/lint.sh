#!/usr/bin/env bash
# The tree's habits, checked over every file git knows of (new ones too).
#   lint.sh format             clang-format: every C++ file as .clang-format lays it out
#   lint.sh shell              shellcheck over every shell script
#   lint.sh python             pyflakes over every Python file
#   lint.sh tidy BUILD_DIR     clang-tidy (.clang-tidy) over the program's sources and the
#                              harness's in BUILD_DIR's compile database (a mingw-w64
#                              build: only those of its own, win32 in their path)
# clang-tidy takes seconds a file, most of it in Qt's and Windows' headers, so it
# reads what the player runs, the test build and what judges it; the unit tests, the art tool and
# the benchmarks are left to the compiler's warnings.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
root=$PWD

tree_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard
  else
    find . -path ./build -prune -o -path ./artifacts -prune -o -type f -print | sed 's|^\./||'
  fi | while IFS= read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done
}

# Files named NAME_GLOB, or whose first line starts an interpreter matching SHEBANG.
files_of_kind() {
  local glob=$1 shebang=$2 f
  tree_files | while IFS= read -r f; do
    # shellcheck disable=SC2254  # the glob is meant to match
    case $f in
      $glob) printf '%s\n' "$f" ;;
      *.*) ;;
      *) head -c 64 "$f" | head -n 1 | grep -Eq "^#!.*($shebang)" && printf '%s\n' "$f" ;;
    esac
  done
}

case ${1:-} in
  format)
    tree_files | grep -E '\.(cpp|h)$' | xargs -r -d '\n' clang-format --dry-run -Werror
    ;;
  shell)
    files_of_kind '*.sh' '/(env )?(ba)?sh$' | xargs -r -d '\n' -P "$(nproc)" -n 4 shellcheck
    ;;
  python)
    files_of_kind '*.py' 'python' | xargs -r -d '\n' pyflakes3
    ;;
  tidy)
    build=$(cd "${2:?usage: lint.sh tidy BUILD_DIR}" && pwd)
    # In `make test` the run made it ahead (tools/test.sh): the verdict is that one.
    if [ -n "${PUNITAMA_AHEAD:-}" ] && [ -e "$PUNITAMA_AHEAD/tidy-$(basename "$build").lock" ]; then
      exec tools/test.sh await "tidy-$(basename "$build")"
    fi
    extra=() own='.'
    compiler=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[0]["command"].split()[0])' \
      "$build/compile_commands.json")
    case $compiler in
      *mingw*)
        # The cross compiler's C++ and Windows headers, but not GCC's own
        # intrinsics, which only GCC reads; clang brings its own.
        while IFS= read -r dir; do
          extra+=("--extra-arg-before=-isystem$dir")
        done < <("$compiler" -E -x c++ - -v </dev/null 2>&1 |
          sed -n '/#include <...> search starts here:/,/End of search list./s/^ //p' |
          grep -Ev '^/usr/lib/gcc/[^/]+/[^/]+/include(-fixed)?$')
        own='win32'
        ;;
    esac
    python3 - "$build/compile_commands.json" "$root" "$build" "$own" >"$build/lint-tidy-files" <<'EOF'
import json, re, sys
db, root, build, own = sys.argv[1:]
entries = json.load(open(db))
# clang reads a GCC precompiled header as a broken one of its own.
pch = {e["file"] for e in entries if "cmake_pch" in e["command"]}
for f in sorted({e["file"] for e in entries}):
    if (f.startswith(root + "/") and not f.startswith(build + "/") and f.endswith(".cpp")
            and not f.endswith("_test.cpp") and re.search(own, f[len(root):])
            and re.match(r"/(pet|sound|ui|app|assets|tests/harness|tests/testbuild)/", f[len(root):])):
        if f in pch:
            sys.exit(f"lint: {f} is built with a precompiled header; keep those to the unit tests")
        print(f)
EOF
    [ -s "$build/lint-tidy-files" ] || { echo "lint: no sources in $build/compile_commands.json" >&2; exit 1; }
    # One file a process, as many at once as there are cores, on the time
    # nothing else wants; every finding is shown.
    chrt --idle 0 xargs -d '\n' -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet "${extra[@]}" <"$build/lint-tidy-files" \
      2> >(grep -v 'warnings\? \(and [0-9]* errors\? \)\?generated\.$' >&2)
    ;;
  *)
    echo "usage: lint.sh format|shell|python|tidy BUILD_DIR" >&2
    exit 2
    ;;
esac
