#!/usr/bin/env bash
# Installs the Debian 12 packages Keltora needs to build, run and test, when any is missing.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    nlohmann-json3-dev zlib1g-dev libqpdf-dev libqt6opengl6-dev libtinyobjloader-dev
    # the vessel library: Qt SQL's SQLite and PostgreSQL drivers, the system keychain
    libqt6sql6-sqlite libqt6sql6-psql qtkeychain-qt6-dev
    # run: the X11 platform plug-in, the desktop's image formats, OpenGL in software when need be
    qt6-qpa-plugins qt6-image-formats-plugins libgl1-mesa-dri
    # test: a real X server, the Windows cross compiler for the host's Windows-only file,
    # PDF tools to read our PDFs back, writers of someone else's for the xlsx and PDF fixtures
    xvfb xauth g++-mingw-w64-x86-64 poppler-utils python3-openpyxl ghostscript python3-cairo
    # a throw-away PostgreSQL server for the vessel library's tests
    postgresql
    # reliability: libFuzzer targets are built with clang
    clang-14 libclang-rt-14-dev
    # the format test
    clang-format
    # package and check the desktop files: cpack's DEB generator (dpkg-shlibdeps), the validators
    dpkg-dev desktop-file-utils appstream shared-mime-info
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
