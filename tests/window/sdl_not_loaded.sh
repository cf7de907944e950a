#!/usr/bin/env bash
# Only the window program loads SDL: mixchart itself does not link it, and a run of the menus or
# a command maps no SDL library, while the window program does link it.
# Usage: sdl_not_loaded.sh MIXCHART MIXCHART_WINDOW
set -euo pipefail
program="$1"
window="$2"
# (Each listing is read whole first: grep -q leaving early would break ldd's pipe.)
libraries="$(ldd "$program")"
if grep -i sdl <<<"$libraries"; then
  echo "mixchart links SDL"
  exit 1
fi
libraries="$(ldd "$window")"
grep -q 'libSDL2' <<<"$libraries" || { echo "the window program does not link SDL"; exit 1; }

# The libraries a running process has mapped, read from /proc while it waits for its keys.
mapped_while_running() {
  local fifo pid maps
  fifo="$(mktemp -u "${TMPDIR:-/tmp}/mixchart-keys.XXXXXX")"
  mkfifo "$fifo"
  "$@" <"$fifo" >/dev/null 2>&1 &
  pid=$!
  exec {keys}>"$fifo"  # the writer stays open: the program waits for keys
  sleep 0.3
  maps="$(cat "/proc/$pid/maps" 2>/dev/null || true)"
  exec {keys}>&-
  wait "$pid" || true
  rm -f "$fifo"
  printf '%s\n' "$maps"
}
if mapped_while_running "$program" --keys - | grep -i 'libSDL'; then
  echo "the menus in key-script mode load SDL"
  exit 1
fi
if "$program" table --type 1 --fixed lo=100 --orders 2:4 --at 130 --delta 50 --format csv >/dev/null &&
   LD_DEBUG=libs "$program" table --type 1 --fixed lo=100 --orders 2:4 --at 130 --delta 50 2>&1 >/dev/null |
   grep -i 'libSDL'; then
  echo "the table command loads SDL"
  exit 1
fi
echo "SDL is loaded only by the window program"
