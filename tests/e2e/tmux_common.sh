# Shared by the terminal tests: a tmux server of the test's own with the program in pane "t",
# and waiting for text on its screen. Sourced; the caller has set -euo pipefail.
command -v tmux >/dev/null || { echo "tmux not installed"; exit 77; }

work=$(mktemp -d)
socket="mixchart-$(basename "$0" .sh)-$$"
case=""
cleanup() { tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

tm() { tmux -L "$socket" "$@"; }
fail() {
  echo "FAIL${case:+ ($case)}: $*"
  echo "--- pane:"
  tm capture-pane -p -t t 2>/dev/null || true
  exit 1
}
# Waits until the pane shows the given text.
wait_for() {
  for _ in $(seq 100); do
    tm capture-pane -p -t t | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "no '$1' on the screen"
}
answer() { tm send-keys -t t "$1" Enter; sleep 0.05; }
