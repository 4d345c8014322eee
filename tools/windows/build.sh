#!/usr/bin/env bash
# Cross-builds the Windows program with the SDK of tools/windows/sdk.sh and lays it out as it is
# installed: keltora.exe, keltora-cli.exe, data/app.dll, data/pdf_text.dll, data/cli_report.dll,
# data/cli_library.dll, data/assets/, the Qt DLLs and plug-ins (with Qt SQL's SQLite driver) and the mingw runtime
# beside them, in $KELTORA_WIN_BUILD_DIR/deploy (default build-windows/deploy); the programs carry
# the program's icon, made here from the logo. With --tests it also builds the
# logic, file and CLI test programs (.exe) that tools/windows/test.sh runs under Wine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/common.sh"
build=${KELTORA_WIN_BUILD_DIR:-$root/build-windows}
jobs=${KELTORA_WIN_JOBS:-6}
with_tests=0
for argument in "$@"; do
    case "$argument" in
    --tests) with_tests=1 ;;
    -j*) jobs=${argument#-j} ;;
    *) echo "usage: tools/windows/build.sh [--tests] [-jN]" >&2; exit 2 ;;
    esac
done
if [ ! -f "$KELTORA_WIN_QT/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
    echo "No Windows SDK in $KELTORA_WINSDK: run tools/windows/sdk.sh first." >&2
    exit 1
fi
keltora_win_header_libraries

# The program's icon: the logo in the icon sizes by tools/icons/make_icons, packed into one .ico by
# tools/icons/make_ico, both built for and run on this machine (the cross build cannot run them).
icons=$build/icons
mkdir -p "$icons"
icon=$icons/keltora.ico
if [ ! -f "$icon" ] || [ "$root/assets/logo/keltora_logo.png.PNG" -nt "$icon" ] ||
    [ "$root/tools/icons/make_icons.cpp" -nt "$icon" ] || [ "$root/tools/icons/make_ico.cpp" -nt "$icon" ]; then
    g++ -std=c++17 -O2 -fPIC "$root/tools/icons/make_icons.cpp" -o "$icons/make_icons" $(pkg-config --cflags --libs Qt6Gui)
    g++ -std=c++17 -O2 "$root/tools/icons/make_ico.cpp" -o "$icons/make_ico"
    QT_QPA_PLATFORM=offscreen "$icons/make_icons" "$root/assets/logo/keltora_logo.png.PNG" "$icons" keltora \
        "${KELTORA_WIN_ICON_SIZES[@]}"
    "$icons/make_ico" "$icon" $(for size in "${KELTORA_WIN_ICON_SIZES[@]}"; do echo "$icons/${size}x$size/apps/keltora.png"; done)
fi

# Any pkg-config lookup from the SDK only (never the host's .pc files).
export PKG_CONFIG_LIBDIR=$KELTORA_WIN_DEPS/lib/pkgconfig PKG_CONFIG_PATH=
mkdir -p "$build"
toolchain=$build/mingw-toolchain.cmake
keltora_win_write_toolchain "$toolchain"
cmake -G Ninja -S "$root" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$KELTORA_WIN_QT/lib/cmake/Qt6/qt.toolchain.cmake" -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_PREFIX_PATH="$KELTORA_WIN_DEPS" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
    -Dnlohmann_json_DIR="$KELTORA_WIN_DEPS/share/cmake/nlohmann_json" \
    -Dtinyobjloader_DIR="$KELTORA_WIN_DEPS/lib/cmake/tinyobjloader" -DKELTORA_WINDOWS_ICON="$icon" >"$build/configure.log" 2>&1 \
    || { tail -30 "$build/configure.log" >&2; exit 1; }
targets=(keltora keltora-cli app pdf_text cli_report cli_library keltora_assets)
# Every test program test.sh runs under Wine (it says why tst_host and tst_desktop are not among them).
[ "$with_tests" = 1 ] && targets+=(tst_common tst_workspace tst_calculation tst_cli tst_hydro tst_formats tst_tanks
    tst_report tst_trimming tst_vessel3d tst_library)
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}"
if [ "$with_tests" = 1 ]; then
    # The probe of the host's Windows services that test.sh runs.
    cmake -G Ninja -S "$here/probe" -B "$build/probe" \
        -DCMAKE_TOOLCHAIN_FILE="$KELTORA_WIN_QT/lib/cmake/Qt6/qt.toolchain.cmake" -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        >"$build/probe.configure.log" 2>&1 || { tail -30 "$build/probe.configure.log" >&2; exit 1; }
    cmake --build "$build/probe" --parallel "$jobs"
fi

# The folder the installer packs and the tests start the program from.
deploy=$build/deploy
rm -rf "$deploy"
mkdir -p "$deploy/data" "$deploy/platforms" "$deploy/imageformats" "$deploy/styles"
cp "$build/keltora.exe" "$build/keltora-cli.exe" "$deploy/"
cp "$build/data/app.dll" "$build/data/pdf_text.dll" "$build/data/cli_report.dll" "$build/data/cli_library.dll" \
    "$deploy/data/"
cp -r "$root/assets" "$deploy/data/assets"
plugins=$KELTORA_WIN_QT/plugins
cp "$plugins/platforms/qwindows.dll" "$deploy/platforms/"
cp "$plugins"/imageformats/*.dll "$deploy/imageformats/"
cp "$plugins"/styles/*.dll "$deploy/styles/" 2>/dev/null || rmdir "$deploy/styles"
# The vessel library's SQLite driver (its SQLite is built in).
mkdir -p "$deploy/sqldrivers" && cp "$plugins/sqldrivers/qsqlite.dll" "$deploy/sqldrivers/"
if ls "$plugins"/printsupport/*.dll >/dev/null 2>&1; then
    mkdir -p "$deploy/printsupport" && cp "$plugins"/printsupport/*.dll "$deploy/printsupport/"
fi
# Every DLL the programs, the libraries in data/ and the plug-ins need, beside the programs.
mapfile -t pe_files < <(find "$deploy" -name '*.exe' -o -name '*.dll')
keltora_win_dll_dependencies "${pe_files[@]}" | while read -r dll; do cp -n "$dll" "$deploy/"; done
x86_64-w64-mingw32-strip --strip-unneeded $(find "$deploy" -name '*.exe' -o -name '*.dll')
echo "Windows program in $deploy ($(du -sh "$deploy" | cut -f1))"
