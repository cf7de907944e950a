#!/usr/bin/env bash
# scripts/run.sh on a fresh copy of the source: it shows the build's progress, builds only what
# running needs (the program and the window program, no test program) and starts the program.
# Usage: run_script_check.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/copy"
# The files of the source as they stand (committed or not), without any build tree.
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard | xargs -0 tar cf - --) |
  (cd "$scratch/copy" && tar xf -)
cd "$scratch/copy"
status=0
timeout 900 scripts/run.sh --version >"$scratch/out" 2>"$scratch/err" || status=$?
fail() {
  echo "run.sh: $1" >&2
  echo "--- standard output" >&2
  cat "$scratch/out" >&2
  echo "--- standard error (last lines)" >&2
  tail -20 "$scratch/err" >&2
  exit 1
}
((status == 0)) || fail "ended with status $status"
grep -q '^mixchart ' "$scratch/out" || fail "the program's version was not printed"
[[ $(wc -l <"$scratch/out") -eq 1 ]] || fail "standard output is not the program's alone"
grep -q -- '-- Build files have been written' "$scratch/err" || fail "CMake's configuration was not shown"
grep -q 'Built target mixchart' "$scratch/err" || fail "the build's progress was not shown"
[[ -x build/release/src/mixchart-window ]] || fail "the window program was not built"
built_tests=$(find build/release -type f -perm -u+x \( -name '*_tests' -o -name '*_test' -o -name '*_bench' \) | head -5)
[[ -z "$built_tests" ]] || fail "test programs were built: $built_tests"
echo "run.sh builds what running needs and shows its progress"
