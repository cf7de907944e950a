#!/usr/bin/env bash
# mixchart linked as a static PIE: no shared library and no dynamic linker to load, and still
# position-independent, so that its addresses are randomised.
# Usage: static_link_check.sh MIXCHART
set -euo pipefail
program="$1"
dynamic=$(readelf --dynamic "$program")
program_headers=$(readelf --program-headers "$program")
header=$(readelf --file-header "$program")
if grep NEEDED <<<"$dynamic"; then
  echo "mixchart needs shared libraries"
  exit 1
fi
if grep -i 'interpreter' <<<"$program_headers"; then
  echo "mixchart is loaded by the dynamic linker"
  exit 1
fi
grep -q 'Type: *DYN' <<<"$header" || { echo "mixchart is not position-independent"; exit 1; }
"$program" --version | grep -q '^mixchart '
echo "mixchart is a static PIE"
