#!/usr/bin/env bash
# make check-sanitize: runs the whole test suite (the native unit tests with it)
# and the bounded fuzz runs against the ASan + UBSan build in $SAN_BUILD_DIR (built by
# the Makefile first), and fails on any sanitizer report.
#
# Decisions (the fuzz driver: tests/fuzz/README.md):
# - Every sanitizer writes its reports into $SAN_BUILD_DIR/reports (log_path),
#   so a report from a child process whose output a test swallows still fails
#   the run. A report file counts when it holds an error ("ERROR:", "runtime
#   error:", "SUMMARY:"); ASan's warnings alone do not.
# - The check has three parts, run in this order: suite (the tests side by side),
#   serial (the tests marked serial, alone) and fuzz. $SAN_PARTS names those this
#   run does (default all three); .ci/run runs the first beside make test's tests and
#   the other two after them. A run that starts with the suite starts a new report
#   folder; every run fails on the reports found so far.
# - A fourth part, join, shares the suite's tests with a suite run under way in
#   another process: each test runs in the one of the two that starts it first
#   (pytest --claims, tests/conftest.py). It waits for that run to start until the
#   file $SAN_JOIN_UNTIL is written (the step that would start it has ended; without
#   it, it does not wait), and does nothing once that run has ended. .ci/run has
#   make test's processes join the sanitizer build's suite once their own
#   side-by-side tests have ended.
# - UBSan: -fno-sanitize-recover=all at build time and halt_on_error=1, so the
#   first report ends the process.
# - Leak detection runs in the native unit tests (the suite's test_native.py
#   turns it on for them) and the fuzz runs, which hold only our code. It is off
#   for the interpreter's processes: CPython is not instrumented
#   and leaves its objects to the operating system at exit, and the module
#   itself keeps what the wrapper runtime documents as leaks (records without a
#   destroy function); every report would be noise there. No leak is
#   suppressed by a list, so there is no suppressions file.
# - The interpreter is not linked with ASan, so libasan is preloaded, and
#   libstdc++ right after it: ASan looks up the C++ runtime's exception entry
#   points when it starts, before Python would load libstdc++.
# - PYTHONMALLOC=malloc: Python objects come from the instrumented allocator,
#   so a reference the module drops too often shows as a use after free.
set -uo pipefail
cd "$(dirname "$0")/.."

BUILD=${SAN_BUILD_DIR:-build-sanitize}
PY=${PY:-.venv/bin/python}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
# (NumPy's BLAS on one thread, as in tools/run_tests.sh: its threads spin at every
# interpreter's import, and nothing of ours uses them)
export OPENBLAS_NUM_THREADS=${OPENBLAS_NUM_THREADS:-1}
SAN_PARTS=${SAN_PARTS:-suite serial fuzz}
for part in $SAN_PARTS; do
    case $part in
        suite|serial|fuzz|join) ;;
        *) echo "check-sanitize: SAN_PARTS names suite, serial, fuzz and join, not '$part'" >&2; exit 2 ;;
    esac
done
doing() { [[ " $SAN_PARTS " == *" $1 "* ]]; }
TEST_WORKERS=${TEST_WORKERS:-$(( 3 * $(nproc) ))}
# A test process of the sanitizer build holds about 0.8 GB (its shadow memory and
# the allocator's redzones), and the interpreters its tests start more: no more of
# them than one per 2 GB of memory available (when they start).
workers() {
    local by_memory=$(( $(awk '/^MemAvailable:/ {print $2}' /proc/meminfo) / 2097152 ))
    if [ "$by_memory" -ge 1 ] && [ "$TEST_WORKERS" -gt "$by_memory" ]; then
        echo "$by_memory"
    else
        echo "$TEST_WORKERS"
    fi
}
BUILD_ABS=$(cd "$BUILD" && pwd)
REPORTS="$BUILD_ABS/reports"
CXX=${CXX:-g++}
LIBASAN=$("$CXX" -print-file-name=libasan.so)
LIBSTDCXX=$("$CXX" -print-file-name=libstdc++.so)
if [ ! -e "$LIBASAN" ] || [ ! -e "$LIBSTDCXX" ]; then
    echo "check-sanitize: $CXX has no ASan runtime (libasan.so, part of its libgcc development package)" >&2
    exit 2
fi

doing suite && rm -rf "$REPORTS"
mkdir -p "$REPORTS"
# (the tests the suite's run has started, for a run that joins it; .done once it ended)
CLAIMS="$BUILD_ABS/suite-claims"

common="halt_on_error=1:allocator_may_return_null=1:detect_stack_use_after_return=0:handle_abort=1:log_path=$REPORTS/asan"
# When UBSan's runtime starts it points the report file it shares with ASan at
# its own log_path (hence the same path), but it writes its own message to
# standard error; abort_on_error turns each UBSan report into an abort, which
# ASan reports, with the stack of the failed check, into the file, and which
# runs the fuzz driver's failure handler.
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:log_path=$REPORTS/asan"
failed=0

step() { echo "check-sanitize: $(date +%T) $*"; }

reports() {
    # Prints the sanitizer errors written so far; true when there are none.
    local found=0 f
    for f in "$REPORTS"/asan.*; do
        [ -e "$f" ] || continue
        if grep -q -E "ERROR:|runtime error:|SUMMARY:" "$f"; then
            found=1
            echo "---- $f"
            head -c 20000 "$f"
        fi
    done
    return $found
}

# As in make test: TEST_WORKERS processes side by side, then the tests marked serial
# alone. Each worker is a process of its own, with its own report file.
suite() {
    LD_PRELOAD="$LIBASAN $LIBSTDCXX" \
        ASAN_OPTIONS="$common:detect_leaks=0" \
        PYTHONMALLOC=malloc PYCORV_SANITIZE=1 PYCORV_BUILD_DIR="$BUILD_ABS" PYTHONPATH="$BUILD_ABS/python" \
        "$PY" -m pytest -q -p no:cacheprovider "$@" tests
}
if doing suite; then
    rm -rf "$CLAIMS" "$CLAIMS.done"
    mkdir -p "$CLAIMS"
    n=$(workers)
    step "test suite, $n processes"
    suite -m "not serial" -n "$n" --claims="$CLAIMS" || failed=1
    touch "$CLAIMS.done"
fi
if doing join; then
    # (without a step to wait for, only a run already under way is joined)
    while [ -n "${SAN_JOIN_UNTIL:-}" ] && [ ! -d "$CLAIMS" ] && [ ! -s "$SAN_JOIN_UNTIL" ]; do
        sleep 1
    done
    if [ -d "$CLAIMS" ] && [ ! -e "$CLAIMS.done" ]; then
        # (one process per core: beside the suite's own processes, no more at once
        # than the two suites side by side before)
        TEST_WORKERS=$(nproc)
        n=$(workers)
        step "test suite, joining the run under way with $n processes (each test runs in one of the two)"
        suite -m "not serial" -n "$n" --claims="$CLAIMS" || failed=1
    else
        step "test suite: no run under way to join"
    fi
fi
if doing serial; then
    step "test suite, the serial tests"
    suite -m serial || failed=1
fi

fuzz_one() {
    local target=$1
    mkdir -p "$REPORTS/fuzz-$target"
    # seeds: the committed ones, the test descriptions, the archives the build packs
    local inputs=() dict=()
    [ -d tests/fuzz/seeds/$target ] && inputs+=(tests/fuzz/seeds/$target)
    case $target in
        xml) inputs+=(tests/fixtures/genicam/device.xml tests/fixtures/nodes/nodes.xml) ;;
        zip) inputs+=("$BUILD/fixtures/zip") ;;
    esac
    [ -d tests/fuzz/regressions/$target ] && inputs+=(tests/fuzz/regressions/$target)
    [ -f tests/fuzz/$target.dict ] && dict=(--dict tests/fuzz/$target.dict)
    ASAN_OPTIONS="$common:detect_leaks=1" \
        "$BUILD/fuzz/fuzz_$target" --seconds "$FUZZ_SECONDS" --out "$REPORTS/fuzz-$target" "${dict[@]}" "${inputs[@]}" \
        2>"$REPORTS/fuzz-$target.log"
}

# Each fuzz driver is one thread: as many run at once as there are cores, each for
# FUZZ_SECONDS.
targets=(xml formula zip bag)
doing fuzz || targets=()
at_once=$(nproc)
for (( i = 0; i < ${#targets[@]}; i += at_once )); do
    batch=("${targets[@]:i:at_once}")
    step "fuzzing ${batch[*]} for ${FUZZ_SECONDS}s"
    pids=()
    for target in "${batch[@]}"; do
        fuzz_one "$target" &
        pids+=($!)
    done
    for j in "${!batch[@]}"; do
        target=${batch[$j]}
        if wait "${pids[$j]}"; then
            echo "$target: $(tail -1 "$REPORTS/fuzz-$target.log")"
        else
            failed=1
            echo "$target:"
            tail -20 "$REPORTS/fuzz-$target.log"
        fi
    done
done

if ! reports; then
    echo "check-sanitize: sanitizer reports above"
    failed=1
fi
for f in "$REPORTS"/fuzz-*/failure-*; do
    [ -e "$f" ] && echo "check-sanitize: failing fuzz input kept in $f"
done
[ $failed -eq 0 ] && echo "check-sanitize: clean"
exit $failed
