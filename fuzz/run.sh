#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz") and runs each for a bounded time on a copy of its
# seed corpus. New corpus entries and any crash, timeout or leak reproducer go to a temporary
# directory, never into the repository; it is kept, and named, when a target fails.
#
#   fuzz/run.sh [TARGET...]     TARGET: entry formats psf program options levels masks (default: all seven)
#   FUZZ_SECONDS=600 fuzz/run.sh program     a longer run of one target
#
# Exits non-zero when the build fails or any target finds a crash, a timeout or a leak.
set -euo pipefail

cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-20}"
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(entry formats psf program options levels masks)

# The longest input worth trying: an entry line (255 characters and a little beyond), a float and
# an int16, a small font with its Unicode table, the printer byte and a 4096-key script, and a
# command line and a level table.
declare -A maxLen=([entry]=300 [formats]=6 [psf]=16384 [program]=4097 [options]=1024 [levels]=4096 [masks]=4096)
for target in "${targets[@]}"; do
    [[ -n "${maxLen[$target]:-}" ]] || { echo "run.sh: unknown target '$target'" >&2; exit 2; }
done

cmake --preset fuzz
cmake --build --preset fuzz -j"$(nproc)"

work="$(mktemp -d "${TMPDIR:-/tmp}/mixchart-fuzz.XXXXXX")"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
for target in "${targets[@]}"; do
    mkdir -p "$work/corpus/$target" "$work/artifacts/$target"
    cp -R "fuzz/corpus/$target/." "$work/corpus/$target/"
    echo "=== fuzz_$target: ${seconds} s"
    log="$work/fuzz_$target.log"
    if "build/fuzz/fuzz/fuzz_$target" "$work/corpus/$target" \
        -max_total_time="$seconds" -max_len="${maxLen[$target]}" -timeout=5 -rss_limit_mb=2048 \
        -artifact_prefix="$work/artifacts/$target/" -print_final_stats=1 >"$log" 2>&1; then
        grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' "$log" || true
        echo "corpus: $(ls "$work/corpus/$target" | wc -l) entries"
    else
        failed+=("$target")
        tail -n 60 "$log" >&2
    fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "run.sh: failed: ${failed[*]}; logs and reproducers in $work" >&2
    exit 1
fi
rm -rf "$work"
echo "run.sh: all targets passed"
