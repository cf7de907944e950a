#!/usr/bin/env bash
# Runs a command with DISPLAY set to an X server of its own without a screen (Xvfb, 1280x1024 at
# 24 bits, no window manager), which ends with the command. Exits 77 when Xvfb is not installed.
# Usage: xvfb_run.sh COMMAND [ARGUMENT...]
set -euo pipefail
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 77; }

exec {numberfd}<> <(:)  # Xvfb writes the number of the free display it took here
Xvfb -displayfd "$numberfd" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
read -r -t 10 -u "$numberfd" number || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"
unset WAYLAND_DISPLAY
"$@"
