#!/usr/bin/env bash
# shellcheck disable=SC2034  # the package lists are read by the scripts that source this one
# Installs what Tarvisk needs to build, run and test on Debian 12, and only
# what is missing. Sourced by run.sh and test.sh.
set -euo pipefail

TARVISK_RUNTIME_PACKAGES=(
  cmake g++ pkg-config make
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libpulse-dev libxcb1-dev libfftw3-dev fonts-liberation
)
TARVISK_TEST_PACKAGES=(
  libgtest-dev libbenchmark-dev
  pulseaudio pulseaudio-utils sox
  pipewire pipewire-pulse wireplumber dbus-bin dbus-daemon
  xvfb xauth xdotool xclip imagemagick locales
  weston qt6-wayland
  desktop-file-utils appstream man-db groff-base dpkg-dev file
  clang-format shellcheck ccache
)
# Only scripts/measure-cpu.sh needs these: the peer oscilloscope it compares
# against, and the ALSA plugin through which the peer reads the sound server.
TARVISK_PEER_PACKAGES=(xoscope libasound2-plugins)

tarvisk_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

tarvisk_install() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    # Waits for another installer (a second checkout's script) rather than failing.
    tarvisk_as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
    tarvisk_as_root env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

tarvisk_install_peer() {
  tarvisk_install "${TARVISK_PEER_PACKAGES[@]}"
}

# A locale whose decimal separator is a comma, for the caption test.
tarvisk_comma_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf8$'; then
    tarvisk_as_root localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
  fi
}
