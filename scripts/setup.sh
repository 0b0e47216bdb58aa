#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for building and testing Lumivox.
# Sourced by demo.sh and test.sh; runs apt as root, or through sudo.
set -euo pipefail

LUMIVOX_PACKAGES=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang
  python3-mutagen python3-vobject python3-pil imagemagick lame
  libogg-dev libvorbis-dev vorbis-tools sox
  libtag1-dev zlib1g-dev
  tzdata libhowardhinnant-date-dev
  qt6-base-dev fonts-dejavu-core
)

lumivox_install_packages() {
  local missing=()
  local p
  for p in "${LUMIVOX_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
}

# Configures and builds one build folder: lumivox_build DIR [cmake options...]
# Builds on every core unless CMAKE_BUILD_PARALLEL_LEVEL says how many.
lumivox_build() {
  local dir=$1
  shift
  cmake -S "$LUMIVOX_ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
}

LUMIVOX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
lumivox_install_packages
