#!/usr/bin/env bash
# Earlier lines on a real terminal: a 380-row report scrolls by; at the entry wait after it
# PageUp pages back to its heading, PageDown pages forward, and any other key returns to the live
# screen and then counts as usual.
set -euo pipefail
program=$1
source "$(dirname "$0")/tmux_common.sh"

tm -f /dev/null new-session -d -s t -x 80 -y 25 "LANG=C.UTF-8 $program; echo \"status=\$?\" > $work/status; sleep 60"
wait_for "TYPE YOUR SELECTION AND PRESS RETURN"
for keys in 1 2 100 2 20 2 150 1000000 1; do answer "$keys"; sleep 0.05; done
wait_for "1=RE-RUN WITH NEW DATA, 2=PLOT MENU, 3=MAIN MENU?"
live=$(tm capture-pane -p -t t)

for _ in $(seq 20); do tm send-keys -t t PPage; done
wait_for "SPURIOUS DATA AT AN INPUT FREQ OF 150.00"
view=$(tm capture-pane -p -t t)
[[ $(sed -n 1p <<<"$view") == "    SPURIOUS DATA AT AN INPUT FREQ OF 150.00" ]] || fail "the heading is not at the top"
[[ $(sed -n 10p <<<"$view") == "     -19       1      -147.368      +10.000" ]] || fail "the first row is not below the heading"
[[ $(sed -n 25p <<<"$view") == *"EARLIER LINES"* ]] || fail "no mark of the view of earlier lines"

tm send-keys -t t NPage
sleep 0.2
[[ $(tm capture-pane -p -t t | sed -n 1p) != "    SPURIOUS DATA AT AN INPUT FREQ OF 150.00" ]] || fail "PageDown did not page"

# Any other key returns to the live screen, and is then typed into the entry.
tm send-keys -t t 3
sleep 0.2
after=$(tm capture-pane -p -t t)
[[ $(sed -n 24p <<<"$after") == "1=RE-RUN WITH NEW DATA, 2=PLOT MENU, 3=MAIN MENU? 3" ]] || fail "the key did not count"
[[ $(sed -n 1,23p <<<"$after") == $(sed -n 1,23p <<<"$live") ]] || fail "the live screen is not back"
tm send-keys -t t Enter
wait_for "TYPE YOUR SELECTION AND PRESS RETURN"
answer 6
for _ in $(seq 100); do [[ -s $work/status ]] && break; sleep 0.05; done
grep -qx "status=0" "$work/status" || fail "status $(cat "$work/status" 2>/dev/null)"
echo "terminal earlier lines passed"
