#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks (release) and runs them; arguments go to the
# benchmark program (e.g. --benchmark_filter=Chart).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)" >/dev/null
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
build/bench/bench/mixchart_bench "$@"
# The window's benchmark needs a display: without one, an X server without a screen.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  exec tests/window/xvfb_run.sh build/bench/bench/mixchart_window_bench "$@"
fi
exec build/bench/bench/mixchart_window_bench "$@"
