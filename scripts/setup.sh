#!/usr/bin/env bash
# Installs every Debian package Pelmora's build, tests and run need.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-qpa-plugins
  libqt6sql6-sqlite  # the history database
  qt6-multimedia-dev  # QAudioSink: the ringtone tab plays the converted melody
  libsodium-dev libcpp-httplib-dev libssl-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  tinyproxy openssl
  gammu sox  # independent readers of the ringtone, logo and WAV files in tests
  clang libclang-rt-dev  # libFuzzer and the sanitizer runtimes of scripts/fuzz.sh
  desktop-file-utils appstream dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
