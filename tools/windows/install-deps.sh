#!/usr/bin/env bash
# Installs the Debian 12 packages the Windows build, its tests and its installer need, when any is
# missing: the POSIX-thread mingw-w64 compilers, the host's Qt tools, Wine, Xvfb, NSIS and the
# source fetcher, and the header-only libraries the program uses (their Debian headers serve the
# Windows build as well).
set -euo pipefail
packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
    cmake ninja-build dpkg-dev qt6-base-dev qt6-base-dev-tools nlohmann-json3-dev libtinyobjloader-dev
    wine wine64 xvfb xauth x11-utils imagemagick nsis tcl
)
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
