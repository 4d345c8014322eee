#!/usr/bin/env bash
# Builds the Windows installer (packaging/windows/keltora.nsi) from the folder tools/windows/build.sh
# laid out: $KELTORA_WIN_BUILD_DIR/keltora-<version>-setup-x64.exe. With --test it then installs it
# silently under Wine, checks the files, the Start-menu entry and the .klt registration, starts the
# installed keltora-cli.exe, uninstalls, and checks that nothing of it is left.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/common.sh"
build=${KELTORA_WIN_BUILD_DIR:-$root/build-windows}
deploy=$build/deploy
[ -f "$deploy/keltora.exe" ] || { echo "No Windows program in $deploy: run tools/windows/build.sh first." >&2; exit 1; }
version=$(sed -n 's/^project(Keltora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
work=$build/installer
rm -rf "$work" && mkdir -p "$work"
setup=$build/keltora-$version-setup-x64.exe

# The install list (one SetOutPath per folder, then its files) and its reverse for the uninstaller:
# the uninstaller deletes only what was installed, never a whole folder with the user's files in it.
(
    cd "$deploy"
    find . -type d | sort | while read -r dir; do
        rel=${dir#./}; rel=${rel#.}
        win=${rel//\//\\}
        echo "SetOutPath \"\$INSTDIR${win:+\\$win}\""
        find "$dir" -maxdepth 1 -type f | sort | while read -r file; do
            echo "File \"$deploy/${file#./}\""
        done
    done
) >"$work/files.nsh"
(
    cd "$deploy"
    find . -type f | sort | while read -r file; do
        rel=${file#./}
        echo "Delete \"\$INSTDIR\\${rel//\//\\}\""
    done
    find . -mindepth 1 -type d | sort -r | while read -r dir; do
        rel=${dir#./}
        echo "RMDir \"\$INSTDIR\\${rel//\//\\}\""
    done
) >"$work/unfiles.nsh"

# The program's icon, which tools/windows/build.sh made.
icon=$build/icons/keltora.ico
icon_define=()
[ -f "$icon" ] && icon_define=(-DICON="$icon")
makensis -V2 -DVERSION="$version" -DDEPLOY="$deploy" -DOUTFILE="$setup" \
    -DFILES="$work/files.nsh" -DUNFILES="$work/unfiles.nsh" "${icon_define[@]}" "$root/packaging/windows/keltora.nsi"
echo "Installer: $setup ($(du -h "$setup" | cut -f1))"
[ "${1:-}" = --test ] || exit 0

# --- install, check, uninstall, check -------------------------------------------------------------
[ -d "$WINEPREFIX/drive_c" ] || { "${XVFB_RUN[@]}" wine wineboot -i >/dev/null 2>&1; wineserver -w; }
keltora_win_isolate_prefix
appdata=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
target=$(winepath -u "$appdata\\Programs\\Keltora" 2>/dev/null)
startmenu=$(winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs" 2>/dev/null)
status=0
check() { if eval "$2"; then echo "  ok  $1"; else echo "  FAILED  $1"; status=1; fi; }
icon_probe=$build/probe/win32_icon_probe.exe
if [ -f "$icon_probe" ] && [ -f "$icon" ]; then
    check "the installer shows the program's icon" \
        '(cd "$deploy" && cp "$icon_probe" . && wine win32_icon_probe.exe "$(winepath -w "$setup")"; rm -f win32_icon_probe.exe) 2>/dev/null |
         tr -d "\r" | grep -q "shell-icons=1 sizes=.*256x256 loaded-256=256x256"'
fi
wine "$setup" /S
wineserver -w
check "the program is installed in $target" '[ -f "$target/keltora.exe" ] && [ -f "$target/data/app.dll" ]'
check "every file of the program is installed" \
    '[ "$(cd "$deploy" && find . -type f | wc -l)" -eq "$(cd "$target" && find . -type f ! -name uninstall.exe | wc -l)" ]'
check "the Start-menu entry" '[ -f "$startmenu/Keltora.lnk" ]'
check ".klt is a Keltora Survey" \
    'wine reg query "HKCU\\Software\\Classes\\.klt" /ve 2>/dev/null | tr -d "\r" | grep -q "Keltora.Survey" &&
     wine reg query "HKCU\\Software\\Classes\\Keltora.Survey" /ve 2>/dev/null | tr -d "\r" | grep -q "Keltora Survey"'
check "double click opens it in Keltora" \
    'wine reg query "HKCU\\Software\\Classes\\Keltora.Survey\\shell\\open\\command" /ve 2>/dev/null | tr -d "\r" | grep -q "keltora.exe\" \"%1\""'
check "the installed keltora-cli.exe runs" \
    'wine "$target/keltora-cli.exe" calculate "$root/examples/worked-example.klt" 2>/dev/null | grep -q "Cargo weight: 4479.644 t"'
wine "$target/uninstall.exe" /S
# The uninstaller copies itself to a temporary folder and runs from there: wait for it.
sleep 2
wineserver -w
check "the uninstaller leaves no folder" '[ ! -e "$target" ]'
check "nor the Start-menu entry" '[ ! -e "$startmenu/Keltora.lnk" ]'
check "nor the file type" '! wine reg query "HKCU\\Software\\Classes\\Keltora.Survey" >/dev/null 2>&1 &&
     ! wine reg query "HKCU\\Software\\Classes\\.klt" >/dev/null 2>&1'
check "nor its uninstall entry" \
    '! wine reg query "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Keltora" >/dev/null 2>&1'
exit $status
