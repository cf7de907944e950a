#!/usr/bin/env bash
# Typed numbers in a comma-decimal locale (de_DE, fr_FR, tr_TR, generated here into a directory
# of the test's own): on a real terminal the entry reads "." as the decimal point whatever the
# locale, so 100.5 is 100.5 on the screen and in the export, and "100,5" is refused as a number.
# Skipped (77) where no locale can be generated (no localedef or no locale sources).
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/tmux_common.sh"

command -v localedef >/dev/null || { echo "localedef not installed"; exit 77; }
locales="$work/locales"
mkdir -p "$locales"
runs=0

for name in de_DE fr_FR tr_TR; do
  case="$name.UTF-8"
  localedef -i "$name" -f UTF-8 "$locales/$name.UTF-8" 2>/dev/null ||
    [[ -e $locales/$name.UTF-8/LC_NUMERIC ]] || { echo "cannot generate $name.UTF-8"; exit 77; }
  # The locale is real: it reads "1,5" as one and a half.
  [[ $(LOCPATH=$locales LC_ALL=$name.UTF-8 awk 'BEGIN { printf "%.1f", 1.5 }' 2>/dev/null || true) == "1,5" ]] ||
    LOCPATH=$locales LC_ALL=$name.UTF-8 locale -k decimal_point | grep -q '","' ||
    { echo "$name.UTF-8 has no comma decimal point"; exit 77; }

  tm kill-server 2>/dev/null || true
  socket="mixchart-locale-$$-$((runs += 1))"
  rm -f "$work"/export.csv "$work"/status "$work"/stty
  tm -f /dev/null new-session -d -s t -x 90 -y 30 \
    "stty sane; LOCPATH=$locales LANG=$name.UTF-8 LC_ALL=$name.UTF-8 $program --export $work/export.csv; \
     echo \"status=\$?\" > $work/status; stty -a > $work/stty; sleep 60"
  wait_for "TYPE YOUR SELECTION AND PRESS RETURN"
  answer 1
  answer 2
  wait_for "TYPE IN THE LO FREQ"
  # A comma is no decimal point: the entry asks again.
  answer "100,5"
  wait_for "Redo from start"
  answer "100.5"
  answer 2
  answer 4
  answer 2
  wait_for "CALCULATE"
  answer "130.25"
  answer 50
  answer 1
  wait_for "1=RE-RUN WITH NEW DATA"
  pane=$(tm capture-pane -p -t t)
  grep -qF "SPURIOUS DATA AT AN INPUT FREQ OF 130.25" <<<"$pane" || fail "the input's fraction was lost"
  grep -qF "FIXED FREQUENCY LO=  100.5" <<<"$pane" || fail "the LO's fraction was lost"
  grep -qF "     -2       2       -44.625     +100.500" <<<"$pane" || fail "the table's numbers"
  answer 3
  wait_for "TYPE YOUR SELECTION AND PRESS RETURN"
  answer 6
  for _ in $(seq 100); do [[ -s $work/stty ]] && break; sleep 0.05; done
  grep -qx "status=0" "$work/status" || fail "$(cat "$work/status" 2>/dev/null)"
  expected="n,m,offset,crossing,spur_freq,kind
-2,2,-44.625,100.5,85.625,other
-1,2,41,150.75,171.25,other
1,-1,0,0,130.25,wanted
2,-2,-14.875,100.5,115.375,half_if"
  [[ $(cat "$work/export.csv") == "$expected" ]] || fail "export: $(cat "$work/export.csv")"
done
echo "terminal locale runs passed"
