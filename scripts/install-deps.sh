#!/usr/bin/env bash
# Installs the Debian packages MIXCHART needs to build, run and test. Safe to run again: it only
# installs what is missing. As root it uses apt-get; otherwise it prints the line to run.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libgtest-dev libgmock-dev
  libncurses-dev
  libpng-dev zlib1g-dev
  console-setup-linux
  tmux
  clang libclang-rt-14-dev
  libbenchmark-dev
  libcli11-dev nlohmann-json3-dev
  libgmp-dev
  librsvg2-bin
  man-db
  libsdl2-dev libx11-dev
  xvfb xdotool python3-xlib
)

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

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
