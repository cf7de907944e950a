#!/usr/bin/env bash
# Installs the Debian packages MIXCHART needs: `run` what building and running the program (and
# its window) take, `test` (the default) everything the tests, fuzzing and benchmarks take too.
# Safe to run again: it only installs what is missing. As root it uses apt-get; otherwise it
# prints the line to run.
set -euo pipefail

purpose=${1:-test}
# The -dev packages also ship the static archives that mixchart is linked from (with libc6-dev's
# libc.a and g++'s libstdc++.a).
run_packages=(
  g++ cmake make pkg-config
  libc6-dev
  libncurses-dev
  libpng-dev zlib1g-dev
  console-setup-linux
  libcli11-dev
  libgmp-dev
  libcgal-dev libmpfr-dev libboost-dev
  libsdl2-dev libx11-dev
)
test_packages=(
  libgtest-dev libgmock-dev
  tmux strace locales
  clang libclang-rt-14-dev
  libbenchmark-dev
  nlohmann-json3-dev
  librsvg2-bin
  man-db
  xvfb xdotool python3-xlib
)
case "$purpose" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "mixchart needs these Debian packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "mixchart: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
