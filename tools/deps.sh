#!/usr/bin/env bash
# Installs the Debian packages that building and playing the game need, and only those that are missing.
#   tools/deps.sh          the game alone (./play.sh)
#   tools/deps.sh --test   also the test and benchmark frameworks and the tools the tests use (./test.sh, ./bench.sh)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libimgui-dev
  libbullet-dev librecast-dev nlohmann-json3-dev libglm-dev libcurl4-openssl-dev libstb-dev libsystemd-dev
  libegl-mesa0 libgl1-mesa-dri libegl1 libgles2
  fonts-dejavu-core timgm6mb-soundfont sound-theme-freedesktop
)
if [ "${1:-}" = "--test" ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev git)
  packages+=(python3-aiosmtpd python3 openssl dbus-daemon clang-format clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
