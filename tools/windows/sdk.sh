#!/usr/bin/env bash
# Builds the Windows SDK Keltora cross-builds against, once: Qt 6.4.2 (qtbase: Core, Gui, Widgets,
# OpenGL, OpenGLWidgets, PrintSupport, Concurrent, Test and the qwindows platform plug-in), zlib,
# zlib, libjpeg-turbo, qpdf (the PDF reader's library) and SQLite (Qt SQL's SQLite driver), from Debian's source packages, for x86_64-w64-mingw32 with the host's own Qt 6.4.2
# tools. Everything goes into $KELTORA_WINSDK (default ~/.cache/keltora-winsdk), outside the
# repository; later runs find it there and return at once. Usage: tools/windows/sdk.sh [-jN]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
jobs=${KELTORA_WIN_JOBS:-8}
case "${1:-}" in -j*) jobs=${1#-j} ;; esac

if keltora_win_sdk_present; then
    echo "Windows SDK already built in $KELTORA_WINSDK ($(cat "$KELTORA_WIN_STAMP"))"
    exit 0
fi
start=$(date +%s)
mkdir -p "$KELTORA_WINSDK/src" "$KELTORA_WINSDK/logs"
logs=$KELTORA_WINSDK/logs

# --- packages: cross compilers, Wine, NSIS, the host Qt tools, the source fetcher --------------
bash "$here/install-deps.sh"

# --- Debian's source packages: a deb-src list of our own, written once --------------------------
srclist=/etc/apt/sources.list.d/keltora-deb-src.sources
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "Adding the Debian source entries in $srclist"
    keltora_as_root tee "$srclist" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    keltora_as_root apt-get update -qq
fi

# The Windows Qt is the same version as the host's Qt tools it is built with.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
cd "$KELTORA_WINSDK/src"
fetch() { # fetch PACKAGE=VERSION DIRECTORY
    if [ ! -d "$2" ]; then
        echo "Fetching the Debian source of $1"
        apt-get source -qq --download-only "$1" >/dev/null 2>&1 || apt-get source -qq --download-only "${1%%=*}"
        dpkg-source -x "$(ls -t ${1%%=*}_*.dsc | head -1)" "$2" >/dev/null 2>&1
    fi
}
fetch "qt6-base=$qt_version" qtbase
fetch "zlib=$(dpkg-query -W -f='${Version}' zlib1g-dev)" zlib
fetch "libjpeg-turbo=$(dpkg-query -W -f='${Version}' libjpeg62-turbo-dev 2>/dev/null || echo)" libjpeg-turbo
fetch "qpdf=$(dpkg-query -W -f='${Version}' libqpdf-dev)" qpdf
fetch "sqlite3=$(dpkg-query -W -f='${Version}' libsqlite3-dev)" sqlite

# --- the cross toolchain (common.sh) -------------------------------------------------------------
keltora_win_write_toolchain "$KELTORA_WIN_TOOLCHAIN"

# --- zlib ---------------------------------------------------------------------------------------
# Debian's source drops win32/, whose zlib1.rc zlib's CMakeLists needs for MinGW.
mkdir -p zlib/win32
[ -f zlib/win32/zlib1.rc ] || cat > zlib/win32/zlib1.rc <<'RC'
#include <winver.h>
VS_VERSION_INFO VERSIONINFO
 FILEVERSION 1,2,13,0
 PRODUCTVERSION 1,2,13,0
 FILEOS VOS_NT_WINDOWS32
 FILETYPE VFT_DLL
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904E4"
    BEGIN
      VALUE "FileDescription", "zlib data compression library\0"
      VALUE "OriginalFilename", "zlib1.dll\0"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x0409, 1252
  END
END
RC
t=$(date +%s)
if [ ! -f "$KELTORA_WIN_DEPS/lib/libzlib.dll.a" ]; then
    cmake -G Ninja -S zlib -B "$KELTORA_WINSDK/build-zlib" -DCMAKE_TOOLCHAIN_FILE="$KELTORA_WIN_TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$KELTORA_WIN_DEPS" >"$logs/zlib.log" 2>&1
    cmake --build "$KELTORA_WINSDK/build-zlib" --parallel "$jobs" >>"$logs/zlib.log" 2>&1
    cmake --install "$KELTORA_WINSDK/build-zlib" >>"$logs/zlib.log" 2>&1
fi
echo "zlib: $(($(date +%s) - t)) s"

# --- libjpeg-turbo (static, no SIMD: qpdf decodes the rare DCT stream it is asked to) -----------
t=$(date +%s)
if [ ! -f "$KELTORA_WIN_DEPS/lib/libjpeg.a" ]; then
    cmake -G Ninja -S libjpeg-turbo -B "$KELTORA_WINSDK/build-libjpeg" -DCMAKE_TOOLCHAIN_FILE="$KELTORA_WIN_TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$KELTORA_WIN_DEPS" -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
        -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF >"$logs/libjpeg.log" 2>&1
    cmake --build "$KELTORA_WINSDK/build-libjpeg" --parallel "$jobs" >>"$logs/libjpeg.log" 2>&1
    cmake --install "$KELTORA_WINSDK/build-libjpeg" >>"$logs/libjpeg.log" 2>&1
fi
echo "libjpeg-turbo: $(($(date +%s) - t)) s"

# --- qpdf (qpdf29.dll; Windows' own crypto, no GnuTLS or OpenSSL) -------------------------------
# Two snags of the mingw build: rijndael.h uses uint32_t without <stdint.h>, and -lz looks for
# libz.dll.a where the SDK's zlib is libzlib.dll.a.
t=$(date +%s)
if [ ! -f "$KELTORA_WIN_DEPS/lib/cmake/qpdf/qpdfConfig.cmake" ]; then
    # (Its own include of <stdint.h> depends on a configure check the cross build does not pass.)
    grep -q '^#include <stdint.h>' qpdf/libqpdf/qpdf/rijndael.h ||
        sed -i '0,/^#include/s//#include <stdint.h>\n#include/' qpdf/libqpdf/qpdf/rijndael.h
    cp -n "$KELTORA_WIN_DEPS/lib/libzlib.dll.a" "$KELTORA_WIN_DEPS/lib/libz.dll.a"
    # qpdf asks pkg-config for zlib and libjpeg first: the SDK's own .pc files, never the host's.
    PKG_CONFIG_LIBDIR="$KELTORA_WIN_DEPS/lib/pkgconfig:$KELTORA_WIN_DEPS/share/pkgconfig" \
    cmake -G Ninja -S qpdf -B "$KELTORA_WINSDK/build-qpdf" -DCMAKE_TOOLCHAIN_FILE="$KELTORA_WIN_TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$KELTORA_WIN_DEPS" -DCMAKE_PREFIX_PATH="$KELTORA_WIN_DEPS" \
        -DREQUIRE_CRYPTO_NATIVE=ON -DUSE_IMPLICIT_CRYPTO=OFF -DBUILD_STATIC_LIBS=OFF -DBUILD_DOC=OFF \
        -DLIBJPEG_H_PATH="$KELTORA_WIN_DEPS/include" -DLIBJPEG_LIB_PATH="$KELTORA_WIN_DEPS/lib/libjpeg.a" \
        -DZLIB_H_PATH="$KELTORA_WIN_DEPS/include" -DZLIB_LIB_PATH="$KELTORA_WIN_DEPS/lib/libz.dll.a" \
        >"$logs/qpdf.log" 2>&1
    cmake --build "$KELTORA_WINSDK/build-qpdf" --parallel "$jobs" --target libqpdf >>"$logs/qpdf.log" 2>&1
    # Only the library and its headers: the qpdf program and the examples are not built. The
    # "lib" part copies the mingw runtime the qpdf program's build collects in extra-dlls/ (the
    # SDK has its own), so that folder is there, empty; "dev" is the headers; the DLL, its import
    # library and the CMake package, which marks qpdf as installed, are in no named part and come
    # last.
    mkdir -p "$KELTORA_WINSDK/build-qpdf/qpdf/extra-dlls"
    for part in lib dev Unspecified; do
        cmake --install "$KELTORA_WINSDK/build-qpdf" --component "$part" >>"$logs/qpdf.log" 2>&1
    done
fi
echo "qpdf: $(($(date +%s) - t)) s"

# --- SQLite (static, for Qt SQL's SQLite driver, which the vessel library opens) ---------------
# Debian's source is SQLite's own tree: its build makes the one-file form (sqlite3.c, with tclsh
# and small tools of its own) on this machine, which is then compiled for Windows. The driver
# reads a column's table (column metadata).
t=$(date +%s)
if [ ! -f "$KELTORA_WIN_DEPS/lib/libsqlite3.a" ]; then
    mkdir -p "$KELTORA_WINSDK/build-sqlite" "$KELTORA_WIN_DEPS/include" "$KELTORA_WIN_DEPS/lib"
    (
        cd "$KELTORA_WINSDK/build-sqlite"
        "$KELTORA_WINSDK/src/sqlite/configure" --disable-tcl
        make -j"$jobs" sqlite3.c
        x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA \
            -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c -o sqlite3.o
        rm -f libsqlite3.a
        x86_64-w64-mingw32-ar rcs libsqlite3.a sqlite3.o
    ) >"$logs/sqlite.log" 2>&1
    cp "$KELTORA_WINSDK/build-sqlite/sqlite3.h" "$KELTORA_WINSDK/build-sqlite/sqlite3ext.h" "$KELTORA_WIN_DEPS/include/"
    cp "$KELTORA_WINSDK/build-sqlite/libsqlite3.a" "$KELTORA_WIN_DEPS/lib/"
fi
echo "SQLite: $(($(date +%s) - t)) s"

# --- Qt ---------------------------------------------------------------------------------------
# Debian's host Qt is split: prefix /usr, CMake packages under /usr/lib/x86_64-linux-gnu/cmake.
# The +dfsg source lacks src/3rdparty/wintab and the bundled sqlite: no tablet events, and Qt
# SQL's SQLite driver over the SQLite built above. No other SQL driver (PostgreSQL has no Windows
# build here). Qt's own zlib, png, jpeg, freetype, harfbuzz, pcre2: nothing of the host's is
# Windows code. An SDK made before Qt SQL joined it builds Qt again.
t=$(date +%s)
if [ ! -f "$KELTORA_WIN_QT/plugins/sqldrivers/qsqlite.dll" ]; then
    cmake -G Ninja -S qtbase -B "$KELTORA_WINSDK/build-qt" -DCMAKE_TOOLCHAIN_FILE="$KELTORA_WIN_TOOLCHAIN" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_INSTALL_PREFIX="$KELTORA_WIN_QT" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_sql=ON -DFEATURE_network=ON -DFEATURE_dbus=OFF -DFEATURE_pkg_config=OFF \
        -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF \
        -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF -DFEATURE_opengl_desktop=ON \
        -DFEATURE_tabletevent=OFF -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON \
        -DFEATURE_sql_psql=OFF -DFEATURE_sql_odbc=OFF -DFEATURE_sql_mysql=OFF \
        -DSQLite3_INCLUDE_DIR="$KELTORA_WIN_DEPS/include" -DSQLite3_LIBRARY="$KELTORA_WIN_DEPS/lib/libsqlite3.a" \
        >"$logs/qt-configure.log" 2>&1
    echo "Qt configured: $(($(date +%s) - t)) s"
    cmake --build "$KELTORA_WINSDK/build-qt" --parallel "$jobs" >"$logs/qt-build.log" 2>&1
    cmake --install "$KELTORA_WINSDK/build-qt" >"$logs/qt-install.log" 2>&1
fi
echo "Qt: $(($(date +%s) - t)) s"

# --- nlohmann-json and tinyobjloader from the host's Debian headers ---------------------------
keltora_win_header_libraries

# --- the Wine prefix the tests and the installer run in -----------------------------------------
if [ ! -d "$WINEPREFIX/drive_c" ]; then
    "${XVFB_RUN[@]}" wine wineboot -i >"$logs/wineboot.log" 2>&1 || true
    wineserver -w || true
fi
keltora_win_isolate_prefix

total=$(($(date +%s) - start))
echo "built in $total s with -j$jobs on $(date -u +%F)" >"$KELTORA_WIN_STAMP"
echo "Windows SDK ready in $KELTORA_WINSDK: $total s ($((total / 60)) min $((total % 60)) s) with -j$jobs"
echo "The build trees ($KELTORA_WINSDK/build-*) may be deleted; the SDK keeps qt-win/ and deps-win/."
