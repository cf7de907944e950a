#!/usr/bin/env bash
# Ways out of the program on a real terminal (tmux panes): signals and Ctrl+C during an entry and
# during the chart's key wait, every other signal that ends a program, each terminating signal
# during a printer write that is blocked, a printer fault, a terminal shrunk and grown back, and
# keys typed while it is too small, which are refused but Ctrl+C; a terminal that cannot place
# the cursor, refused before any screen, and LINES and COLUMNS that say less than the pane is. After each, the terminal must be as it was (line mode and echo, cursor
# visible, alternate screen left) and the status the documented one: an exit's, or the signal
# that ended it.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/tmux_common.sh"
runs=0

# Starts the program in a new pane (with the environment ENVIRONMENT, when set); after it ends,
# how it ended, what it said on standard error and the terminal's modes are noted.
launch() {
  case=$1
  shift
  [[ -z $socket ]] || tm kill-server 2>/dev/null || true
  socket="mixchart-faults-$$-$((runs += 1))"  # a server of its own for each run
  rm -f "$work"/*
  tm -f /dev/null new-session -d -s t -x 90 -y 30 \
    "stty sane; ulimit -c 0; env ${ENVIRONMENT:-} $here/note_end.py $work $program $* 2>$work/err; \
     stty -a > $work/stty; sleep 60"
}
start() {
  launch "$@"
  wait_for "TYPE YOUR SELECTION AND PRESS RETURN"
}

# The program has ended with this status and the terminal is restored.
expect_end() {
  for _ in $(seq 100); do [[ -s $work/stty ]] && break; sleep 0.05; done
  [[ -s $work/stty ]] || fail "program did not end"
  grep -qx "status=$1" "$work/status" || fail "$(cat "$work/status"), expected status=$1"
  grep -qE '(^| )icanon( |;|$)' "$work/stty" || fail "line mode not restored"
  grep -qE '(^| )echo( |;|$)' "$work/stty" || fail "echo not restored"
  [[ $(tm display -p -t t '#{cursor_flag}') == 1 ]] || fail "cursor hidden"
  [[ $(tm display -p -t t '#{alternate_on}') == 0 ]] || fail "still on the alternate screen"
}

chart_keys=(1 2 100 2 4 1 50 150 50 0 "")
show_chart() {
  for keys in "${chart_keys[@]}"; do answer "$keys"; done
  wait_for "(X AXIS FREQ)"
}

start "SIGTERM in an entry"
kill -TERM "$(cat "$work/pid")"
expect_end SIGTERM

start "SIGQUIT in an entry"
kill -QUIT "$(cat "$work/pid")"
expect_end SIGQUIT

start "SIGHUP in an entry"
kill -HUP "$(cat "$work/pid")"
expect_end SIGHUP

# The other signals whose default ends a program end it by that signal, the terminal restored.
for signal in USR1 USR2 ALRM VTALRM PROF XCPU PWR; do
  start "SIG$signal in an entry"
  kill -"$signal" "$(cat "$work/pid")"
  expect_end "SIG$signal"
done

# SIGXFSZ the program ignores: a file at its size limit is a failed write, not an end.
start "SIGXFSZ in an entry"
kill -XFSZ "$(cat "$work/pid")"
sleep 0.2
answer 6
expect_end 0

start "Ctrl+C in an entry"
tm send-keys -t t 1 2 C-c
expect_end 130
wait_for "TYPE YOUR SELECTION AND PRESS RETURN12*Break*"

start "SIGTERM at the chart's key wait"
show_chart
kill -TERM "$(cat "$work/pid")"
expect_end SIGTERM

start "Ctrl+C at the chart's key wait"
show_chart
tm send-keys -t t C-c  # a key like any other: the plot menu follows
wait_for "    YOUR CHOICE=?"
answer 1
wait_for "TYPE YOUR SELECTION AND PRESS RETURN"
tm send-keys -t t C-c
expect_end 130

# The printer is a FIFO whose reader never reads, its buffer already full: the report's first
# write blocks. Each signal still ends the program at once, by that signal, the terminal restored.
gone() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  stat=${stat##*) }
  [[ ${stat:0:1} == Z ]]
}
blocked() { [[ $(cat "/proc/$1/wchan") == *pipe_write ]]; }  # anon_pipe_write in newer kernels
for signal in TERM HUP INT QUIT; do
  start "SIG$signal in a blocked printer write" --printer "$work/lp"
  mkfifo "$work/lp"
  exec 3<>"$work/lp"
  python3 -c '
import fcntl, os
fcntl.fcntl(3, fcntl.F_SETFL, fcntl.fcntl(3, fcntl.F_GETFL) | os.O_NONBLOCK)
for size in (4096, 1):
    try:
        while True:
            os.write(3, b"x" * size)
    except BlockingIOError:
        pass'
  for keys in 1 2 100 2 4 2 130 50 2; do answer "$keys"; done
  pid=$(cat "$work/pid")
  for _ in $(seq 100); do blocked "$pid" && break; sleep 0.05; done
  blocked "$pid" || fail "the printer write did not block"
  sent=$(date +%s%N)
  kill -"$signal" "$pid"
  until gone "$pid" || (($(date +%s%N) - sent > 2000000000)); do sleep 0.005; done
  took=$((($(date +%s%N) - sent) / 1000000))
  ((took <= 100)) || fail "ended ${took} ms after the signal"
  expect_end "SIG$signal"
  exec 3<&-
done

start "printer fault" --printer /nonexistent/dir/printer
for keys in 1 2 100 2 4 2 130 50 2; do answer "$keys"; done
wait_for "Device unavailable in printer line 1"
wait_for "Hit any key to return to system"
tm send-keys -t t x
expect_end 1

start "terminal shrunk and grown back"
before=$(tm capture-pane -p -t t)
tm resize-window -t t -x 60 -y 20
wait_for "Please enlarge the terminal to at least 80x25"
tm resize-window -t t -x 90 -y 30
wait_for "MIXCHART PROGRAM"
sleep 0.2
[[ $(tm capture-pane -p -t t) == "$before" ]] || fail "screen not intact after growing back"
answer 6
expect_end 0

start "keys while too small are refused"
tm send-keys -t t 1 2
wait_for "RETURN12"
tm resize-window -t t -x 60 -y 20
wait_for "Please enlarge the terminal to at least 80x25"
tm send-keys -t t 3 Enter BSpace
sleep 0.3
tm resize-window -t t -x 90 -y 30
wait_for "MIXCHART PROGRAM"
sleep 0.2
# Neither the 3, nor Enter, nor Backspace reached the entry typed before shrinking.
tm capture-pane -p -t t | grep -qx "TYPE YOUR SELECTION AND PRESS RETURN12" || fail "the entry changed while too small"
tm send-keys -t t BSpace BSpace 6 Enter
expect_end 0

start "Ctrl+C while too small still breaks off"
tm resize-window -t t -x 60 -y 20
wait_for "Please enlarge the terminal to at least 80x25"
tm send-keys -t t C-c
expect_end 130

# A terminal that cannot place the cursor: status 2 with the reason, before any screen.
ENVIRONMENT=TERM=dumb launch "TERM=dumb"
for _ in $(seq 100); do [[ -s $work/stty ]] && break; sleep 0.05; done
grep -qx "status=2" "$work/status" || fail "$(cat "$work/status")"
[[ $(cat "$work/err") == "mixchart: cannot use this terminal: it cannot place the cursor (TERM=dumb)" ]] ||
  fail "said: $(cat "$work/err")"
tm capture-pane -p -t t | grep -q "MIXCHART PROGRAM" && fail "a screen was shown"

# LINES and COLUMNS that say less than the pane is: the pane's own size counts, keys are taken.
ENVIRONMENT="LINES=10 COLUMNS=40" start "LINES and COLUMNS too small"
answer 6
expect_end 0

echo "terminal faults passed"
