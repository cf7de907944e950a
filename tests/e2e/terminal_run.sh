#!/usr/bin/env bash
# Runs mixchart on a real terminal (a tmux pane): the menu appears, 6 ends the program with
# status 0, the terminal is restored and the menu stays on the screen.
set -euo pipefail
program=$1
source "$(dirname "$0")/tmux_common.sh"

tm -f /dev/null new-session -d -s t -x 90 -y 30 \
  "stty sane; $program; echo \"status=\$?\" > $work/status; stty -a > $work/stty; sleep 60"
wait_for "TYPE YOUR SELECTION AND PRESS RETURN"

pane=$(tm capture-pane -p -t t)
[[ $(sed -n 1p <<<"$pane") == "                    MIXCHART PROGRAM" ]] || fail "title not on row 1"
[[ $(sed -n 3p <<<"$pane") == "****************  CONVERSION TYPE MENU  ******************" ]] || fail "row 3"
[[ $(sed -n 16p <<<"$pane") == "TYPE YOUR SELECTION AND PRESS RETURN" ]] || fail "prompt not on row 16"
cursor=$(tm display -p -t t '#{cursor_y},#{cursor_x}')
[[ "$cursor" == "15,36" ]] || fail "cursor at $cursor, not after RETURN"

# Enter alone redraws the menu; then 6 ends the program.
tm send-keys -t t Enter
sleep 0.2
tm send-keys -t t 6
wait_for "RETURN6"
tm send-keys -t t Enter
for _ in $(seq 100); do [[ -s $work/stty ]] && break; sleep 0.05; done
[[ -s $work/stty ]] || fail "program did not end"
grep -qx "status=0" "$work/status" || fail "status $(cat "$work/status")"
grep -qE '(^| )icanon( |;|$)' "$work/stty" && grep -qE '(^| )echo( |;|$)' "$work/stty" || fail "terminal not restored: $(cat "$work/stty")"
wait_for "TYPE YOUR SELECTION AND PRESS RETURN6"
echo "terminal run passed"
