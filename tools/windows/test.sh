#!/usr/bin/env bash
# Tests the Windows program under Wine, headless (Xvfb): the logic, file and CLI test programs
# cross-built as .exe, keltora-cli.exe on the worked example, keltora.exe showing its window with
# the worked example (a screenshot in $KELTORA_WIN_BUILD_DIR/keltora-window.png), the host's
# Windows services (tools/windows/probe), and the installer (tools/windows/installer.sh).
# Builds what is missing first (tools/windows/build.sh --tests). Exits non-zero when a check fails.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/common.sh"
build=${KELTORA_WIN_BUILD_DIR:-$root/build-windows}
deploy=$build/deploy
failures=()
pass() { echo "PASS  $1"; }
fail() { echo "FAIL  $1${2:+: $2}"; failures+=("$1"); }

if ! keltora_win_sdk_present; then
    echo "No Windows SDK in $KELTORA_WINSDK: run tools/windows/sdk.sh first." >&2
    exit 1
fi
if [ "${KELTORA_WIN_SKIP_BUILD:-0}" != 1 ]; then
    bash "$here/build.sh" --tests || exit 1
fi
if [ ! -d "$WINEPREFIX/drive_c" ]; then
    "${XVFB_RUN[@]}" wine wineboot -i >/dev/null 2>&1
    wineserver -w
fi
keltora_win_isolate_prefix
# The test programs run from the build tree: the SDK's DLLs and plug-ins are found through these.
winpath() { printf 'Z:%s' "${1//\//\\}"; }
export WINEPATH="$(winpath "$KELTORA_WIN_QT/bin");$(winpath "$KELTORA_WIN_DEPS/bin");$(winpath "$MINGW_GCC_RUNTIME");$(winpath "$MINGW_SYSROOT/lib")"
export QT_PLUGIN_PATH=$(winpath "$KELTORA_WIN_QT/plugins")

# --- the test programs ----------------------------------------------------------------------
# From inside the build tree: a Linux helper a test starts (a fixture generator) takes the
# Windows paths it is given as relative ones, and what it writes stays there.
cd "$build/tests"
# The hydrostatic fixtures, made here by their generator: a test under Wine can start a Linux
# program but cannot wait for it to end.
hydro_fixtures=$build/tests/hydro-fixtures
rm -rf "$hydro_fixtures" && mkdir -p "$hydro_fixtures"
if /usr/bin/python3 "$root/tests/fixtures/hydro/make_hydro_fixtures.py" "$hydro_fixtures" >"$build/tests/hydro-fixtures.log" 2>&1; then
    export KELTORA_HYDRO_FIXTURES=$(winpath "$hydro_fixtures")
else
    fail "hydrostatic fixtures" "the generator failed: $(tail -3 "$build/tests/hydro-fixtures.log")"
fi
# Every test program but two, which check the Linux program and package and have no Windows form:
#   tst_host     starts copies of the Linux host with broken data/app.so files beside it (the
#                Windows host is checked by the probe below and by host_windows_build on Linux);
#   tst_desktop  installs the Debian package and reads its desktop files and ldd listings.
# One class a run, its results in a file of its own: QtTest writes to a file (a program without a
# console has nowhere else to write under Wine), and each class would overwrite it.
# TestProgramModules checks the Linux layout (ELF libraries, data/*.so, fixtures made by Python
# scripts): not run here.
suites=(common workspace calculation cli hydro formats tanks report trimming vessel3d library)
runs=()
for suite in "${suites[@]}"; do
    [ -f "$build/tests/tst_$suite.exe" ] || continue
    for class in $(grep -rhoE 'KELTORA_TEST\([A-Za-z0-9_]+' "$root/tests/$suite" | cut -d'(' -f2 | sort -u |
        grep -vxE "${KELTORA_WIN_SKIPPED_CLASSES:-TestProgramModules}"); do
        runs+=("$suite $class")
    done
done
# Seconds one class may take under Wine, exit included (the slowest takes about two minutes).
class_timeout=${KELTORA_WIN_TEST_TIMEOUT:-300}
# The classes run in lanes side by side, each with a Wine prefix, an X server and a working folder
# of its own (the test programs share their prefix's Documents folder and the files they leave in
# their working folder), one lane on the prefix itself, the others on copies of it.
lanes=${KELTORA_WIN_TEST_LANES:-4}
lane_root=$build/tests/lanes
rm -rf "$lane_root"

# Runs one class and writes "passed failed skipped" and, when it broke, the reason on a second
# line into its .wine.result file.
run_class() {
    local suite=$1 class=$2 lane=$3
    local log=$build/tests/tst_$suite.$class.wine.txt result=$build/tests/tst_$suite.$class.wine.result
    rm -f "$log" "$result"
    # A class that outlives its time is stopped (TERM, then KILL 10 s later) and fails by name;
    # whatever it left in the prefix is ended before the next class starts.
    xvfb-run -a -n $((300 + 40 * lane)) -s "${XVFB_RUN[3]}" timeout -k 10 "$class_timeout" \
        wine "$build/tests/tst_$suite.exe" -class "$class" -o "$(winpath "$log"),txt" \
        >"$build/tests/tst_$suite.$class.wine.out" 2>&1
    local code=$? problem=
    local totals=($(awk '/^Totals:/ {print $2, $4, $6}' "$log" 2>/dev/null))
    if [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then
        timeout 20 wineserver -k >/dev/null 2>&1
        if [ ${#totals[@]} -gt 0 ]; then
            problem="$class (its checks ended; the program had not exited after ${class_timeout} s)"
        else
            problem="$class (stopped after ${class_timeout} s, after: $(grep -E '^(PASS|FAIL!|SKIP) ' "$log" \
                2>/dev/null | tail -1 | cut -c1-100))"
        fi
    elif [ "$code" -ne 0 ] || [ ${#totals[@]} -eq 0 ]; then
        problem=$class
    fi
    printf '%s %s %s\n%s\n' "${totals[0]:-0}" "${totals[1]:-0}" "${totals[2]:-0}" "$problem" >"$result"
}

for ((lane = 0; lane < lanes; ++lane)); do
    (
        work=$lane_root/$lane
        mkdir -p "$work"
        if [ "$lane" -gt 0 ]; then
            cp -a "$WINEPREFIX" "$work/prefix"
            export WINEPREFIX=$work/prefix
        fi
        cd "$work"
        for ((i = lane; i < ${#runs[@]}; i += lanes)); do
            run_class ${runs[i]} "$lane"
        done
        timeout 60 wineserver -w || wineserver -k
    ) &
done
wait
for suite in "${suites[@]}"; do
    [ -f "$build/tests/tst_$suite.exe" ] || { fail "tst_$suite" "not built"; continue; }
    passed=0 failed=0 skipped=0 broken=()
    for run in "${runs[@]}"; do
        [ "${run%% *}" = "$suite" ] || continue
        class=${run#* }
        result=$build/tests/tst_$suite.$class.wine.result
        counts=($(head -1 "$result" 2>/dev/null))
        problem=$(sed -n 2p "$result" 2>/dev/null)
        [ -f "$result" ] || problem="$class (not run)"
        passed=$((passed + ${counts[0]:-0})) failed=$((failed + ${counts[1]:-0})) skipped=$((skipped + ${counts[2]:-0}))
        if [ -n "$problem" ]; then
            broken+=("$problem")
            grep -E '^FAIL!' "$build/tests/tst_$suite.$class.wine.txt" 2>/dev/null | cut -c1-160 | sed 's/^/      /'
        fi
    done
    if [ ${#broken[@]} -eq 0 ]; then
        pass "tst_$suite: $passed passed, $skipped skipped"
    else
        fail "tst_$suite" "$failed failed, $passed passed, $skipped skipped; in ${broken[*]} (logs in $build/tests)"
    fi
done
rm -rf "$lane_root"/*/prefix
unset WINEPATH QT_PLUGIN_PATH KELTORA_HYDRO_FIXTURES
cd "$root"

# --- keltora-cli.exe from the deployed folder -----------------------------------------------------
json=$(wine "$deploy/keltora-cli.exe" calculate examples/worked-example.klt --json 2>/dev/null)
cargo=$(grep -o '"cargoWeight":[-0-9.e]*' <<<"$json" | cut -d: -f2)
if [ -n "$cargo" ] && [ "$(printf '%.3f' "$cargo")" = 4479.644 ]; then
    pass "keltora-cli.exe calculate examples/worked-example.klt --json: cargo $cargo t"
else
    fail "keltora-cli.exe calculate" "cargo '$cargo': $(head -c 300 <<<"$json")"
fi
table=$(wine "$deploy/keltora-cli.exe" calculate examples/worked-example.klt 2>/dev/null | tr -d '\r')
grep -qx 'Cargo weight: 4479.644 t' <<<"$table" && pass "keltora-cli.exe calculate: Cargo weight: 4479.644 t" \
    || fail "keltora-cli.exe calculate (table)" "$(tail -3 <<<"$table")"
# PDF import: a table Ghostscript writes gives the same rows as the Linux program's (the build in
# $KELTORA_LINUX_BUILD_DIR, default build/, when it is there), and a damaged file a plain reason.
{
    echo '%!PS'
    echo '/Helvetica findfont 10 scalefont setfont'
    echo '50 760 moveto (Draught mld \(m\)) show 160 760 moveto (Displacement \(t\)) show'
    echo '270 760 moveto (TPC \(t/cm\)) show 360 760 moveto (MTC \(t.m/cm\)) show 460 760 moveto (LCF \(m\)) show'
    y=744
    for i in 0 1 2 3 4 5; do
        echo "50 $y moveto ($((8 + i))) show 160 $y moveto ($((24 + i)) 812,5) show 270 $y moveto (30,$((10 + i))) show"
        echo "360 $y moveto (30$i,0) show 460 $y moveto (1,$((50 - i))) show"
        y=$((y - 16))
    done
    echo 'showpage'
} >"$build/table.ps"
linux_cli=${KELTORA_LINUX_BUILD_DIR:-$root/build}/keltora-cli
if ps2pdf "$build/table.ps" "$build/table.pdf" 2>/dev/null; then
    pdf_rows=$(wine "$deploy/keltora-cli.exe" import-hydro "$build/table.pdf" --lbp 180 --json 2>&1 | tr -d '\r')
    if [ -x "$linux_cli" ]; then
        linux_rows=$("$linux_cli" import-hydro "$build/table.pdf" --lbp 180 --json 2>&1)
        if [ "$pdf_rows" = "$linux_rows" ]; then
            pass "keltora-cli.exe import-hydro of a Ghostscript PDF: the rows of the Linux program"
        else
            fail "keltora-cli.exe import-hydro of a PDF" "$(head -c 300 <<<"$pdf_rows") against $(head -c 300 <<<"$linux_rows")"
        fi
    elif grep -q '"displacement":29812.5' <<<"$pdf_rows"; then
        pass "keltora-cli.exe import-hydro of a Ghostscript PDF: six rows (no Linux build to compare with)"
    else
        fail "keltora-cli.exe import-hydro of a PDF" "$(head -c 300 <<<"$pdf_rows")"
    fi
else
    fail "keltora-cli.exe import-hydro of a PDF" "ps2pdf (Debian package ghostscript) could not write the table"
fi
printf '%%PDF-1.4\n%%%%EOF\n' >"$build/any.pdf"
pdf_answer=$(wine "$deploy/keltora-cli.exe" import-hydro "$build/any.pdf" 2>&1 | tr -d '\r' || true)
if grep -q 'PDF import failed: The file is not a readable PDF document.' <<<"$pdf_answer"; then
    pass "keltora-cli.exe import-hydro of a broken PDF says it is not readable"
else
    fail "keltora-cli.exe import-hydro of a broken PDF" "$(head -c 300 <<<"$pdf_answer")"
fi

# --- the host's Windows services ------------------------------------------------------------
probe=$build/probe/win32_probe.exe
if [ -f "$probe" ]; then
    cp "$probe" "$deploy/win32_probe.exe"
    personalize='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
    for light in 0 1; do
        wine reg add "$personalize" /v AppsUseLightTheme /t REG_DWORD /d $light /f >/dev/null 2>&1
        out=$("${XVFB_RUN[@]}" wine "$deploy/win32_probe.exe" 2>&1 | tr -d '\r')
        if grep -qx "apps-light-theme=$light" <<<"$out"; then
            pass "AppsUseLightTheme=$light read back from the registry ($(grep dark-title-bar <<<"$out"))"
        else
            fail "AppsUseLightTheme=$light" "$out"
        fi
    done
    wine reg delete "$personalize" /v AppsUseLightTheme /f >/dev/null 2>&1
    documents=$(sed -n 's/^documents=//p' <<<"$out")
    shell=$(sed -n 's/^documents-shell=//p' <<<"$out")
    if [ -n "$documents" ] && [ "$documents" = "$shell" ]; then
        pass "Documents folder from the shell: $documents"
    else
        fail "Documents folder" "Qt: '$documents', shell: '$shell'"
    fi
    grep -qx 'com-apartment=sta' <<<"$out" && pass "COM single-threaded apartment" || fail "COM apartment" "$out"
    # Like keltora.exe, the probe has no console of its own: started from a command prompt it
    # attaches to the prompt's console; started by itself it has none (out, above). The prompt is
    # Wine's cmd in a terminal (script gives it one): Wine makes that terminal its console.
    # (wineconsole's own window, under Xvfb, does not reliably hand its console to the program.)
    grep -qx 'console=none' <<<"$out" && pass "no console when started without one" \
        || fail "console when started without one" "$(grep console= <<<"$out")"
    console_out=$build/probe-console.txt
    rm -f "$console_out"
    (cd "$deploy" && timeout 120 script -qec "wine cmd /c \"win32_probe.exe > $(winpath "$console_out")\"" /dev/null \
        </dev/null >/dev/null 2>&1)
    if grep -q 'console=attached' "$console_out" 2>/dev/null; then
        pass "console attached when started from a command prompt"
    else
        fail "console attach" "$(tr -d '\r' <"$console_out" 2>/dev/null | head -1)"
    fi
    rm -f "$deploy/win32_probe.exe"
else
    fail "win32_probe" "not built"
fi

# --- the programs' icon, as Windows reads it ---------------------------------------------------
icon_probe=$build/probe/win32_icon_probe.exe
if [ -f "$icon_probe" ]; then
    sizes=$(for size in "${KELTORA_WIN_ICON_SIZES[@]}"; do printf '%sx%s,' "$size" "$size"; done)
    expected="shell-icons=1 sizes=${sizes%,} loaded-256=256x256"
    # Beside the programs, where the mingw runtime it needs is.
    cp "$icon_probe" "$deploy/win32_icon_probe.exe"
    for program in keltora.exe keltora-cli.exe; do
        answer=$(cd "$deploy" && wine win32_icon_probe.exe "$program" 2>/dev/null | tr -d '\r')
        if [ "$answer" = "$program: $expected" ]; then
            pass "$program carries the program's icon (${#KELTORA_WIN_ICON_SIZES[@]} sizes, 16 to 256)"
        else
            fail "$program icon" "'$answer', expected '$program: $expected'"
        fi
    done
    rm -f "$deploy/win32_icon_probe.exe"
else
    fail "win32_icon_probe" "not built"
fi

# --- keltora.exe with the worked example, on the Xvfb screen ---------------------------------------
shot=$build/keltora-window.png
# The test programs share this prefix's Documents folder (the Windows one is the shell's, not
# HOME's) and leave their particulars store and its lock there: the program starts without them.
documents_dir=$(winepath -u 'C:\users\'"$(wine cmd /c echo %USERNAME% 2>/dev/null | tr -d '\r')"'\Documents' 2>/dev/null)
[ -n "$documents_dir" ] && rm -f "$documents_dir/surveys.lock" "$documents_dir/surveys.store" "$documents_dir/survey.klt"
# A test program still shutting down would hold the store's lock: every one has ended first.
timeout 60 wineserver -w || wineserver -k
cat >"$build/gui-check.sh" <<GUI
#!/bin/bash
wine "$deploy/keltora.exe" "$root/examples/worked-example.klt" >"$build/keltora-gui.log" 2>&1 &
pid=\$!
for i in \$(seq 1 180); do
    sleep 1
    if xwininfo -root -tree 2>/dev/null | grep -q 'Keltora": ('; then break; fi
done
sleep 4
xwininfo -root -tree | grep 'Keltora": (' | head -3 >"$build/keltora-windows.txt"
import -window root "$shot"
kill \$pid
wait \$pid 2>/dev/null
GUI
rm -f "$shot"
"${XVFB_RUN[@]}" bash "$build/gui-check.sh" >/dev/null 2>&1
if [ -s "$build/keltora-windows.txt" ]; then
    pass "keltora.exe shows its window: $(head -1 "$build/keltora-windows.txt" | sed 's/^ *//' | cut -c1-80); screenshot $shot"
else
    fail "keltora.exe window" "no window titled Keltora; see $build/keltora-gui.log"
fi

# --- the installer ---------------------------------------------------------------------------------
if [ "${KELTORA_WIN_SKIP_INSTALLER:-0}" != 1 ]; then
    if bash "$here/installer.sh" --test; then pass "installer installs and uninstalls"; else fail "installer"; fi
fi

echo
echo "Windows tests took $((SECONDS / 60)) min $((SECONDS % 60)) s"
if [ ${#failures[@]} -eq 0 ]; then
    echo "Windows tests: all passed"
else
    echo "Windows tests: ${#failures[@]} failed: ${failures[*]}"
    exit 1
fi
