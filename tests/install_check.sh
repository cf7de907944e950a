#!/usr/bin/env bash
# cmake --install puts the program, its window program and its man page in the usual places, and
# the page renders.
# Usage: install_check.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/mixchart-install.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/mixchart"
test -f "$prefix/share/man/man1/mixchart.1"
test -x "$prefix/libexec/mixchart/mixchart-window"
# The installed mixchart finds its window program: without a display, that program's own error.
set +e
message=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/mixchart" --window 2>&1 </dev/null)
status=$?
set -e
[[ $status -eq 2 && "$message" == "mixchart: no display:"* ]] || { echo "installed --window: $status $message"; exit 1; }
"$prefix/bin/mixchart" --version | grep -q '^mixchart '
if command -v groff >/dev/null; then
  warnings=$(groff -man -ww -z "$prefix/share/man/man1/mixchart.1" 2>&1)
  [[ -z "$warnings" ]] || { echo "$warnings"; exit 1; }
fi
if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$prefix/share/man/man1/mixchart.1" 2>/dev/null | grep -q 'EXIT STATUS'
fi
