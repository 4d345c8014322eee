#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz/ with clang into build-fuzz/ (or $KELTORA_FUZZ_BUILD_DIR)
# and runs each one from its seed corpus in tests/fuzz/corpus/<target>/.
#
#   tools/fuzz.sh [--parallel] [seconds]   run each target for this many seconds (default 60)
#   tools/fuzz.sh [--parallel] --runs N    run each target on N inputs (what CI does)
#
# --parallel runs the targets at the same time instead of one after another. New inputs go to
# build-fuzz/corpus/<target>/ (the seed corpus is never written), findings to
# build-fuzz/artifacts/<target>/, the whole output to build-fuzz/logs/<target>.log.
# KELTORA_FUZZ_TARGETS="fuzz_survey_file ..." picks targets; KELTORA_FUZZ_CXX the compiler
# (clang++-14 by default; it needs libFuzzer, Debian package libclang-rt-14-dev).
# Exits non-zero when a target found something.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELTORA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
cxx="${KELTORA_FUZZ_CXX:-clang++-14}"
targets="${KELTORA_FUZZ_TARGETS:-fuzz_survey_file fuzz_particulars_store fuzz_decimal_parse fuzz_xlsx_reader
    fuzz_xlsx_sheet fuzz_hydro_text fuzz_hydro_number fuzz_obj_model fuzz_tank_import fuzz_pdf_reader
    fuzz_survey_file_structured fuzz_workbook_structured fuzz_pdf_structured fuzz_pdf_structure}"

parallel=0
limit=(-max_total_time=60)
while [ $# -gt 0 ]; do
    case "$1" in
    --parallel) parallel=1 ;;
    --runs)
        [ $# -ge 2 ] || { echo "usage: $0 [--parallel] [seconds | --runs N]" >&2; exit 2; }
        limit=(-runs="$2")
        shift
        ;;
    *[!0-9]* | "") echo "usage: $0 [--parallel] [seconds | --runs N]" >&2; exit 2 ;;
    *) limit=(-max_total_time="$1") ;;
    esac
    shift
done

if ! command -v "$cxx" >/dev/null; then
    echo "$cxx not found: the fuzz targets need clang 14 and libFuzzer (clang-14, libclang-rt-14-dev)" >&2
    exit 2
fi
cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DKELTORA_FUZZ=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target keltora_fuzzers

run_target() {
    local target="$1"
    local corpus="$build/corpus/$target" artifacts="$build/artifacts/$target/" log="$build/logs/$target.log"
    mkdir -p "$corpus" "$artifacts" "$build/logs"
    local args=(-artifact_prefix="$artifacts" -print_final_stats=1 -timeout=30 "${limit[@]}")
    if [ -f "$root/tests/fuzz/$target.dict" ]; then
        args+=(-dict="$root/tests/fuzz/$target.dict")
    fi
    if "$build/fuzz/$target" "${args[@]}" "$corpus" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1; then
        echo "$target: ok, $(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1) inputs"
    else
        echo "$target: FINDING (inputs in $artifacts), end of $log:"
        tail -n 40 "$log"
        return 1
    fi
}

status=0
if [ "$parallel" -eq 1 ]; then
    pids=()
    for target in $targets; do
        run_target "$target" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || status=1
    done
else
    for target in $targets; do
        run_target "$target" || status=1
    done
fi
exit $status
