#!/usr/bin/env bash
# The menus read the chart font only when the first chart is drawn.
#   opened:     the files the process opens (strace): none of the default fonts through the menus,
#               the information pages and a spur table; both once a chart is drawn; a --font file
#               at start, as its errors are start-up errors.
#   unreadable: a default font removed or damaged after the start (the program's own view of the
#               font directory, in a mount namespace) ends the run at the first chart: the
#               last screen shown, the font's error on standard error, status 2.
# Skipped (77) where strace, or an unprivileged mount namespace, is not to be had.
# Usage: chart_font_loading.sh MIXCHART opened|unreadable
set -euo pipefail
program=$1
mode=$2
fonts=/usr/share/consolefonts
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "chart font: $1" >&2
  exit 1
}

# Information pages, then a spur table on the screen, then the end.
printf '7\n\n\n\n1\n2\n100\n2\n4\n2\n130\n50\n1\n\n3\n6\n' >"$scratch/table.keys"
# The chart, then the plot menu back to the main menu, then the end.
chart_keys='1\n2\n100\n2\n4\n1\n50\n150\n50\n1\n100\n20\n\nx1\n6\n'
printf "$chart_keys" >"$scratch/chart.keys"
printf '6\n' >"$scratch/exit.keys"

# The font files the run of mixchart with these arguments opened, one a line. (A sanitizer
# build's leak check cannot run under ptrace.)
fonts_opened() {
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -e trace=open,openat,creat -o "$scratch/trace" "$program" "$@" >"$scratch/out" 2>&1 ||
    fail "mixchart $* under strace: status $? $(tail -3 "$scratch/out")"
  grep -oE '"[^"]*\.psf(\.gz)?"' "$scratch/trace" | tr -d '"' | sort -u || true
}

case "$mode" in
opened)
  command -v strace >/dev/null || { echo "strace is not installed"; exit 77; }
  strace -qq -o /dev/null true 2>/dev/null || { echo "strace cannot trace here"; exit 77; }
  [[ -f $fonts/Uni2-VGA14.psf.gz && -f $fonts/Uni2-TerminusBoldVGA14.psf.gz ]] ||
    fail "the default fonts are not in $fonts"

  opened=$(fonts_opened --keys "$scratch/table.keys")
  [[ -z "$opened" ]] || fail "the menus without a chart opened: $opened"
  opened=$(fonts_opened --keys "$scratch/exit.keys")
  [[ -z "$opened" ]] || fail "the menu and the end opened: $opened"

  opened=$(fonts_opened --keys "$scratch/chart.keys")
  [[ "$opened" == "$fonts/Uni2-TerminusBoldVGA14.psf.gz"$'\n'"$fonts/Uni2-VGA14.psf.gz" ]] ||
    fail "a chart opened: '$opened'"
  [[ $(grep -c 'graphics key' "$scratch/out") -eq 1 ]] || fail "the chart was not shown"

  # The user's --font file is read at start, chart or none.
  cp "$fonts/Uni2-VGA14.psf.gz" "$scratch/own.psf.gz"
  opened=$(fonts_opened --font "$scratch/own.psf.gz" --keys "$scratch/exit.keys")
  [[ "$opened" == "$scratch/own.psf.gz" ]] || fail "--font at start opened: '$opened'"
  echo "the default fonts are opened at the first chart, not before"
  ;;
unreadable)
  # mixchart with the directory DIR in place of the font directory: in_font_dir DIR ARGS...
  in_font_dir() {
    local dir=$1
    shift
    unshare -rm sh -c 'mount --bind "$0" '"$fonts"' && exec "$@"' "$dir" "$program" "$@"
  }
  mkdir "$scratch/fonts"
  in_font_dir "$scratch/fonts" --version >/dev/null 2>&1 || { echo "no unprivileged mount namespace here"; exit 77; }

  # A font damaged since the start: found then, unreadable at the chart.
  printf 'not a font' >"$scratch/fonts/Uni2-VGA14.psf.gz"
  status=0
  in_font_dir "$scratch/fonts" --keys "$scratch/chart.keys" >"$scratch/out" 2>"$scratch/err" || status=$?
  cases=("damaged|$status|$fonts/Uni2-VGA14.psf.gz: not a PSF font")

  # Removed after the start. The key script is a FIFO, which the program opens after it has
  # found its fonts: they are removed once it has, and the keys follow.
  cp "$fonts/Uni2-VGA14.psf.gz" "$fonts/Uni2-TerminusBoldVGA14.psf.gz" "$scratch/fonts/"
  mkfifo "$scratch/keys"
  in_font_dir "$scratch/fonts" --keys "$scratch/keys" >"$scratch/out-removed" 2>"$scratch/err-removed" &
  pid=$!
  exec {writer}>"$scratch/keys"
  rm "$scratch/fonts/"*.psf.gz
  printf "$chart_keys" >&"$writer"
  exec {writer}>&-
  status=0
  wait "$pid" || status=$?
  cases+=("removed|$status|$fonts/Uni2-VGA14.psf.gz: cannot open (No such file or directory)")

  for case in "${cases[@]}"; do
    IFS='|' read -r name status error <<<"$case"
    suffix=$([[ $name == damaged ]] && echo "" || echo "-$name")
    out="$scratch/out$suffix"
    err="$scratch/err$suffix"
    [[ $status -eq 2 ]] || fail "$name: status $status: $(cat "$err")"
    [[ "$(cat "$err")" == "mixchart: $error" ]] || fail "$name: standard error: $(cat "$err")"
    # The run ends on the screen where the plot was started, in text mode: no chart was begun.
    grep -q -- '^--- [0-9]* graphics' "$out" && fail "$name: a graphics screen was shown"
    last=$(grep -- '^---' "$out" | tail -1 || true)
    [[ "$last" == "--- 14 text exit 2 cursor "* ]] || fail "$name: last snapshot: $last"
    sed '1,/^--- 14 /d' "$out" | grep -qx '        PRESS RETURN OR ENTER TO START PLOT.' ||
      fail "$name: the last screen is not the one where the plot was started"
  done
  echo "a default font unreadable at the first chart ends the run with its error and status 2"
  ;;
*)
  echo "usage: $0 MIXCHART opened|unreadable" >&2
  exit 2
  ;;
esac
