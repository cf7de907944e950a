#!/usr/bin/env bash
# A file written whole reaches the disk in order (strace): the temporary written and flushed
# (fsync) before it is renamed over the name, and the directory flushed after the rename, so that
# a crash leaves the old file or the whole new one. For a command's --output, and for the menus'
# numbered --save-chart names. Skipped (77) where strace cannot trace.
# Usage: file_sync_order.sh MIXCHART
set -euo pipefail
program=$(realpath "$1")
command -v strace >/dev/null || { echo "strace is not installed"; exit 77; }
strace -qq -o /dev/null true 2>/dev/null || { echo "strace cannot trace here"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
fail() {
  echo "file sync order: $1" >&2
  echo "--- calls:" >&2
  cat calls >&2
  exit 1
}

# The calls of a run on the files of this directory, one a line, descriptors by name: "open
# NAME", "fsync NAME", "rename FROM TO", "close NAME".
traced() {
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -e trace=openat,fsync,fdatasync,rename,renameat,renameat2,close,write \
    -o trace "$program" "$@" >/dev/null 2>&1 || true
  python3 - trace >calls <<'PY'
import re, sys
names = {}
for line in open(sys.argv[1]):
    line = line.split(None, 1)[1] if line[0].isdigit() else line
    m = re.match(r'openat\(AT_FDCWD, "([^"]*)", ([^)]*)\) = (\d+)', line)
    if m:
        if not m.group(1).startswith("/"):
            names[m.group(3)] = m.group(1)
            print("open", m.group(1))
        continue
    m = re.match(r'(fsync|fdatasync|close|write)\((\d+)', line)
    if m and m.group(2) in names:
        print(m.group(1), names[m.group(2)])
        if m.group(1) == "close":
            del names[m.group(2)]
        continue
    m = re.match(r'rename(?:at2?)?\((?:AT_FDCWD, )?"([^"]*)", (?:AT_FDCWD, )?"([^"]*)"', line)
    if m:
        print("rename", m.group(1), m.group(2))
PY
  # Repeated writes of one file count once.
  uniq calls >calls.u && mv calls.u calls
}

# Each file named: its temporary opened, written, flushed and closed, renamed over the name, then
# the directory opened and flushed, in that order and nothing between.
expect_whole() {
  local name=$1
  local temporary
  temporary=$(grep -oE "^open \.$name\.[a-z0-9]{8}$" calls | head -1 | cut -d' ' -f2) ||
    fail "no temporary opened for $name"
  local expected="open $temporary
write $temporary
fsync $temporary
close $temporary
rename $temporary $name
open .
fsync .
close ."
  grep -A7 -x "open $temporary" calls | head -8 >steps
  [[ $(cat steps) == "$expected" ]] || fail "$name: $(tr '\n' ';' <steps)"
}

traced chart --type 1 --fixed lo=100 --orders 2:4 --sweep 50:150 --delta 50 --output chart.svg
expect_whole chart.svg

# Two charts: the second's numbered name is claimed, then written as a whole file.
printf '1\n2\n100\n2\n4\n1\n50\n150\n50\n1\n100\n20\n\nx2\n0\n\nx1\n6\n' >keys
traced --keys keys --save-chart c.png
expect_whole c.png
grep -qx "open c-2.png" calls || fail "c-2.png not claimed"
expect_whole c-2.png
echo "files reach the disk in order"
