# Shared settings of the Windows scripts: the SDK cache folder, the cross toolchain file, Wine.
# Sourced, not run.
KELTORA_WINSDK=${KELTORA_WINSDK:-$HOME/.cache/keltora-winsdk}
KELTORA_WIN_QT=$KELTORA_WINSDK/qt-win
KELTORA_WIN_DEPS=$KELTORA_WINSDK/deps-win
KELTORA_WIN_TOOLCHAIN=$KELTORA_WINSDK/mingw-toolchain.cmake
# The SDK is complete once this file exists (written last by sdk.sh).
KELTORA_WIN_STAMP=$KELTORA_WINSDK/sdk-ready
# The sizes of the program's icon (tools/windows/build.sh makes it, test.sh reads it back).
KELTORA_WIN_ICON_SIZES=(16 20 24 32 40 48 64 128 256)
MINGW_GCC_RUNTIME=/usr/lib/gcc/x86_64-w64-mingw32/12-posix
MINGW_SYSROOT=/usr/x86_64-w64-mingw32

# Wine: a prefix of its own inside the cache, no Mono/Gecko prompts, quiet.
export WINEPREFIX=${WINEPREFIX:-$KELTORA_WINSDK/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# A screen larger than the largest window a test asks for (2400 pixels wide, 1920 by 1080 with its
# frame): Windows keeps a window within the screen, where Linux without a window manager does not.
XVFB_RUN=(xvfb-run -a -s "-screen 0 2560x1600x24")

# An SDK made before qpdf or Qt SQL's SQLite driver joined it lacks them: sdk.sh adds them.
keltora_win_sdk_present() {
    [ -f "$KELTORA_WIN_STAMP" ] && [ -f "$KELTORA_WIN_DEPS/lib/cmake/qpdf/qpdfConfig.cmake" ] &&
        [ -f "$KELTORA_WIN_QT/plugins/sqldrivers/qsqlite.dll" ]
}

# Writes the cross toolchain file: the POSIX-thread compilers (the win32-thread g++ has no
# std::thread) and the SDK's folders as they are now. Qt's toolchain file names the one of the
# SDK's first place, so the build passes a fresh one (QT_CHAINLOAD_TOOLCHAIN_FILE) and an SDK
# moved or renamed still builds.
keltora_win_write_toolchain() {
    cat >"$1" <<TC
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER   x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER  x86_64-w64-mingw32-windres)
set(CMAKE_AR     /usr/bin/x86_64-w64-mingw32-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/x86_64-w64-mingw32-ranlib CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH $MINGW_SYSROOT $KELTORA_WIN_QT $KELTORA_WIN_DEPS)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TC
}

keltora_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# The header-only and single-file libraries, from the host's Debian packages (nothing of theirs is
# in the repository): nlohmann-json's headers and CMake package as they are, tinyobjloader's one
# source compiled for Windows into a static library with a CMake package of our own.
keltora_win_header_libraries() {
    local deps=$KELTORA_WIN_DEPS
    if [ ! -f "$deps/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" ]; then
        mkdir -p "$deps/include" "$deps/share/cmake"
        cp -r /usr/include/nlohmann "$deps/include/"
        cp -r /usr/share/cmake/nlohmann_json "$deps/share/cmake/"
    fi
    if [ ! -f "$deps/lib/cmake/tinyobjloader/tinyobjloader-config.cmake" ]; then
        mkdir -p "$deps/include" "$deps/lib/cmake/tinyobjloader" "$KELTORA_WINSDK/build-tinyobjloader"
        cp /usr/include/tiny_obj_loader.h "$deps/include/"
        local work=$KELTORA_WINSDK/build-tinyobjloader
        printf '#define TINYOBJLOADER_IMPLEMENTATION\n#include "tiny_obj_loader.h"\n' >"$work/tiny_obj_loader.cc"
        x86_64-w64-mingw32-g++-posix -O2 -std=c++17 -I"$deps/include" -c "$work/tiny_obj_loader.cc" -o "$work/tiny_obj_loader.o"
        rm -f "$deps/lib/libtinyobjloader.a"
        x86_64-w64-mingw32-ar rcs "$deps/lib/libtinyobjloader.a" "$work/tiny_obj_loader.o"
        cat >"$deps/lib/cmake/tinyobjloader/tinyobjloader-config.cmake" <<'CFG'
# tinyobjloader compiled for Windows by tools/windows/sdk.sh from Debian's tiny_obj_loader.h.
get_filename_component(_tinyobj_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET tinyobjloader::tinyobjloader)
    add_library(tinyobjloader::tinyobjloader STATIC IMPORTED)
    set_target_properties(tinyobjloader::tinyobjloader PROPERTIES
        IMPORTED_LOCATION "${_tinyobj_prefix}/lib/libtinyobjloader.a"
        INTERFACE_INCLUDE_DIRECTORIES "${_tinyobj_prefix}/include")
endif()
set(tinyobjloader_FOUND TRUE)
CFG
    fi
}

# The Windows DLLs a PE file needs that are not the system's, found in the SDK and the mingw
# runtime, one path a line, each once, recursively.
keltora_win_dll_dependencies() {
    local search=("$KELTORA_WIN_QT/bin" "$KELTORA_WIN_DEPS/bin" "$MINGW_GCC_RUNTIME" "$MINGW_SYSROOT/lib")
    local -A seen=()
    local queue=("$@") file name dir
    while [ ${#queue[@]} -gt 0 ]; do
        file=${queue[0]}
        queue=("${queue[@]:1}")
        while read -r name; do
            [ -n "${seen[$name]:-}" ] && continue
            seen[$name]=1
            for dir in "${search[@]}"; do
                if [ -f "$dir/$name" ]; then
                    echo "$dir/$name"
                    queue+=("$dir/$name")
                    break
                fi
            done
        done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
    done
}

# Wine links the user's Documents, Desktop, ... to the Linux home's folders: in the test prefix
# they become folders of its own, so the tests and the program under Wine never touch the
# machine user's files.
keltora_win_isolate_prefix() {
    local user_dir
    for user_dir in "$WINEPREFIX"/drive_c/users/*/; do
        for name in Desktop Documents Downloads Music Pictures Videos Templates; do
            if [ -L "$user_dir$name" ]; then
                rm "$user_dir$name"
                mkdir -p "$user_dir$name"
            fi
        done
    done
}
