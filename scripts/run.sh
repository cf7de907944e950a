#!/usr/bin/env bash
# Installs what is missing, builds the release program and starts it with the given options.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
exec build/release/src/mixchart "$@"
