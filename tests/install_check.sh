#!/usr/bin/env bash
# cmake --install puts the program and its man page in the usual places, and the page renders.
# Usage: install_check.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/mixchart-install.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/mixchart"
test -f "$prefix/share/man/man1/mixchart.1"
"$prefix/bin/mixchart" --version | grep -q '^mixchart '
if command -v groff >/dev/null; then
  warnings=$(groff -man -ww -z "$prefix/share/man/man1/mixchart.1" 2>&1)
  [[ -z "$warnings" ]] || { echo "$warnings"; exit 1; }
fi
if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$prefix/share/man/man1/mixchart.1" 2>/dev/null | grep -q 'EXIT STATUS'
fi
