#!/usr/bin/env bash
# Names that are open descriptors: --save-chart, --export and --output given /dev/stdout (or a
# link to it) with standard output redirected to a file write into that file, through the
# descriptor, and leave the link as it was; nothing is created or renamed in /dev. Run in a
# mount namespace of the test's own, with a /dev of its own (a tmpfs holding the usual links),
# so that the machine's /dev is never at stake. Skipped (77) where no such namespace can be made.
# Usage: descriptor_names.sh MIXCHART
set -euo pipefail
program=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "descriptor names: $1" >&2
  exit 1
}

# The command, run with a /dev of its own: in_own_dev SCRIPT, where SCRIPT sees $dev_ok.
in_own_dev() {
  unshare -rm sh -c 'mount -t tmpfs none /dev && ln -s /proc/self/fd /dev/fd &&
    ln -s /proc/self/fd/1 /dev/stdout && ln -s /proc/self/fd/2 /dev/stderr && eval "$0"' "$1"
}
in_own_dev true 2>/dev/null || { echo "no mount namespace with a /dev of its own here"; exit 77; }

# A chart, then the main menu and the end.
printf '1\n2\n100\n2\n4\n1\n50\n150\n50\n1\n100\n20\n\nx1\n6\n' >"$scratch/chart.keys"
png_signature=$'\x89PNG'

for option in --save-chart --export; do
  case=$option
  in_own_dev "$program --keys $scratch/chart.keys $option /dev/stdout >$scratch/out 2>$scratch/err;
    echo \$? >$scratch/status; ls -l /dev >$scratch/dev" || true
  [[ $(cat "$scratch/status") == 0 ]] || fail "$case: status $(cat "$scratch/status"): $(cat "$scratch/err")"
  grep -q ' stdout -> /proc/self/fd/1$' "$scratch/dev" || fail "$case: /dev/stdout replaced: $(cat "$scratch/dev")"
  [[ $(grep -c . "$scratch/dev") == 4 ]] || fail "$case: /dev holds more: $(cat "$scratch/dev")"
  grep -q -- '--- 1 text entry' "$scratch/out" || fail "$case: the snapshots are not in the file"
  if [[ $option == --save-chart ]]; then
    grep -qa "$png_signature" "$scratch/out" || fail "$case: no PNG in the file"
  else
    grep -q '^label,n,m,freq1,offset1,freq2,offset2,kind$' "$scratch/out" || fail "$case: no CSV in the file"
  fi
done

# A command's --output through a link to /dev/stdout, and /dev/fd/1 itself for the export.
case="chart --output"
ln -s /dev/stdout "$scratch/out.svg"
in_own_dev "$program chart --type 1 --fixed lo=100 --orders 2:4 --sweep 50:150 --delta 50 \
  --output $scratch/out.svg >$scratch/out 2>$scratch/err; echo \$? >$scratch/status" || true
[[ $(cat "$scratch/status") == 0 ]] || fail "$case: status $(cat "$scratch/status"): $(cat "$scratch/err")"
[[ -L $scratch/out.svg ]] || fail "$case: the link was replaced"
head -c 4 "$scratch/out" | grep -q '<svg' || fail "$case: no SVG in the file: $(head -c 80 "$scratch/out")"

# A descriptor that is not open, and a name in /dev that does not exist: status 4, nothing made.
case="closed descriptor"
in_own_dev "$program --keys $scratch/chart.keys --save-chart /dev/fd/7 --export /dev/absent.csv \
  >$scratch/out 2>$scratch/err; echo \$? >$scratch/status; ls /dev >$scratch/dev" || true
[[ $(cat "$scratch/status") == 4 ]] || fail "$case: status $(cat "$scratch/status")"
grep -qF 'mixchart: cannot write /dev/fd/7: Bad file descriptor' "$scratch/err" || fail "$case: $(cat "$scratch/err")"
grep -qF 'mixchart: cannot write /dev/absent.csv: No such file or directory' "$scratch/err" || fail "$case: $(cat "$scratch/err")"
[[ $(tr '\n' ' ' <"$scratch/dev") == "fd stderr stdout " ]] || fail "$case: /dev holds $(cat "$scratch/dev")"
echo "descriptor names are written through their descriptors"
