#!/usr/bin/env bash
# The chart's cells on a real terminal by what was drawn in them: in colour where the terminal has
# it (grid and lines in different colours), without colour under NO_COLOR, and as ASCII (space,
# '.', '+', '#') without a UTF-8 locale.
set -euo pipefail
program=$1
source "$(dirname "$0")/tmux_common.sh"

# Starts the program with the environment given, draws the known chart, and leaves it shown; a
# tmux server of its own for each run.
runs=0
show_chart() {
  tm kill-server 2>/dev/null || true
  socket="mixchart-cells-$$-$((runs += 1))"
  tm -f /dev/null new-session -d -s t -x 80 -y 25 "env $* $program; sleep 60"
  wait_for "TYPE YOUR SELECTION AND PRESS RETURN"
  for keys in 1 2 100 2 4 1 50 150 50 1 100 20; do answer "$keys"; sleep 0.05; done
  wait_for "PRESS RETURN OR ENTER TO START PLOT."
  answer ""
  wait_for "(X AXIS FREQ)"
  sleep 0.2
}

esc=$'\e'
case="colour"
show_chart TERM=xterm-256color LANG=C.UTF-8
coloured=$(tm capture-pane -e -p -t t)
# Row 4 holds the frame's top edge (dim) and spur lines reaching it (bright), in other colours.
row4=$(sed -n 4p <<<"$coloured")
[[ $row4 == *"${esc}[2m${esc}[34m"* ]] || fail "no dim grid colour on row 4"
[[ $row4 == *"${esc}[1m${esc}[37m"* ]] || fail "no bright line colour on row 4"
# The filter outline has a colour of its own.
[[ $coloured == *"${esc}[33m"* ]] || fail "no filter outline colour"

case="NO_COLOR"
show_chart TERM=xterm-256color LANG=C.UTF-8 NO_COLOR=1
plain=$(tm capture-pane -e -p -t t)
[[ $plain != *"${esc}[3"[0-7]m* ]] || fail "a colour under NO_COLOR"

case="LANG=C"
show_chart LANG=C LC_ALL=C
ascii=$(tm capture-pane -p -t t)
frame=$(sed -n 5,21p <<<"$ascii" | cut -c22-75)
[[ $frame == *"."* ]] || fail "no grid cell ('.')"
[[ $frame == *"#"* ]] || fail "no spur line cell ('#')"
[[ $frame == *"+"* ]] || fail "no filter outline cell ('+')"
[[ $frame == *" "* ]] || fail "no empty cell"
# Known cells of this chart: the frame's top edge on row 4 from column 22, nothing just inside
# it, the wanted line (1, -1) along the zero line of row 13, and the first filter outline's
# lower side crossing row 14 in columns 45 to 48, where no spur line passes.
cells() { local line; line=$(sed -n "$1p" <<<"$ascii"); printf '%s' "${line:$(($2 - 1)):$3}"; }
[[ $(cells 4 22 9) == "........." ]] || fail "row 4, columns 22 to 30: '$(cells 4 22 9)', not the frame"
[[ $(cells 5 23 4) == "    " ]] || fail "row 5, columns 23 to 26: '$(cells 5 23 4)', not empty"
[[ $(cells 13 22 20) == "####################" ]] || fail "row 13, columns 22 to 41: '$(cells 13 22 20)', not a spur line"
[[ $(cells 14 45 4) == "++++" ]] || fail "row 14, columns 45 to 48: '$(cells 14 45 4)', not the filter outline"
[[ $(sed -n 2p <<<"$ascii") == "A -3  +1"* ]] || fail "legend text not shown as text"
echo "terminal chart cells passed"
