#!/usr/bin/env bash
# Draws a chart on a real terminal (a tmux pane): captions and legend as text, the frame, grid
# and lines as braille dots; a key leaves it for the plot menu, and the program ends normally.
set -euo pipefail
program=$1
source "$(dirname "$0")/tmux_common.sh"

tm -f /dev/null new-session -d -s t -x 80 -y 25 \
  "LANG=C.UTF-8 $program; echo \"status=\$?\" > $work/status; sleep 60"
wait_for "TYPE YOUR SELECTION AND PRESS RETURN"
for keys in 1 2 100 2 4 1 50 150 50 1 100 20; do answer "$keys"; sleep 0.05; done
wait_for "PRESS RETURN OR ENTER TO START PLOT."
answer ""
wait_for "(X AXIS FREQ)"

pane=$(tm capture-pane -p -t t)
[[ $(sed -n 2p <<<"$pane") == "A -3  +1"* ]] || fail "legend entry A not on row 2"
[[ $(sed -n 1p <<<"$pane") == *"DOWNCONVERTER: Fin>LO>Fout"* ]] || fail "title not on row 1"
# The frame's top edge on row 4 and the zero line on row 13 are braille dots.
[[ $(sed -n 4p <<<"$pane") == *"⠤⠤⠤⠤"* ]] || fail "no braille frame edge on row 4"
[[ $(sed -n 13p <<<"$pane" | cut -c19-21) == "0 F" ]] || fail "zero annotation and label F"

tm send-keys -t t x
wait_for "    YOUR CHOICE=?"
answer 1
wait_for "TYPE YOUR SELECTION AND PRESS RETURN"
answer 6
for _ in $(seq 100); do [[ -s $work/status ]] && break; sleep 0.05; done
grep -qx "status=0" "$work/status" || fail "status $(cat "$work/status" 2>/dev/null)"
echo "terminal chart passed"
