#!/usr/bin/env bash
# Installs what is missing, builds the debug preset and runs every test. Under CI (CI=true)
# compiler warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON
cmake --preset debug -DMIXCHART_WERROR="$werror"
cmake --build --preset debug -j "$(nproc)"
ctest --preset debug -j "$(nproc)"
