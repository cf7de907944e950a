#!/usr/bin/env bash
# Installs what building and running need, builds the release program (and the window program)
# and starts it with the given options. The build shows its progress on standard error, so that
# standard output is the program's alone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake --preset release -DMIXCHART_TESTS=OFF >&2
cmake --build --preset release -j "$(nproc)" --target mixchart mixchart-window >&2
exec build/release/src/mixchart "$@"
