#!/usr/bin/env bash
# The code's arrows: each folder of src/ includes only the folders it may use, and only the
# platform and output folders include a platform library's headers (ncurses, libpng, SDL).
set -euo pipefail
src="$(cd "$(dirname "$0")/../src" && pwd)"

declare -A allowed=(
  [model]="model"
  [state]="state"
  [console]="console"
  [output]="output model console"
  [platform]="platform console output"
  [analysis]="analysis model state console"
  [chart]="chart model state console"
  [app]="app analysis chart model state console"
  [cli]="cli analysis chart model state console output platform"
)

status=0
for dir in "$src"/*/; do
  folder=$(basename "$dir")
  if [[ -z "${allowed[$folder]+set}" ]]; then
    echo "src/$folder: a folder with no arrows of its own"
    status=1
    continue
  fi
  while IFS=: read -r file _ include; do
    used=$(sed -E 's/^#include "([a-z]+)\/.*/\1/' <<<"$include")
    if [[ " ${allowed[$folder]} " != *" $used "* ]]; then
      echo "${file#"$src"/}: $folder may not include $used ($include)"
      status=1
    fi
  done < <(grep -rnE '^#include "[a-z]+/' "$dir" || true)
  if [[ "$folder" != platform && "$folder" != output ]]; then
    if grep -rnE '^#include <(n?curses|png|zlib|SDL)' "$dir"; then
      echo "src/$folder: only platform/ and output/ include a platform library's headers"
      status=1
    fi
  fi
done
exit $status
