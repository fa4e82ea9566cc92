#!/usr/bin/env bash
# make test: the suite in $TEST_WORKERS processes side by side, then the tests
# marked serial alone (they pin processes to cores or measure time:
# tests/conftest.py names them).
#
# $BESIDE, when set, is a command run beside the side-by-side tests and waited
# for before the serial ones, which run with nothing of ours beside them. .ci/run
# gives it work that needs only the build (the header check, the sanitizer
# build and its side-by-side suite): on cores shared with other work, it takes up
# the share that the tests' processes leave. Its output goes to $BUILD_DIR/beside.log,
# whose last lines are shown when it ends (all of its end when it fails); its failure
# fails the run, after the tests.
#
# $JOIN, when set, is a command run once the side-by-side tests have ended, before
# waiting for $BESIDE: .ci/run has these processes join the sanitizer build's suite,
# which it runs beside them and which has more to do (tools/check_sanitize.sh, the
# join part). Its failure fails the run too.
#
# pytest runs through tools/run_pytest.py, which adds a line a minute on the tests
# still running while none ends (the longest run last: minutes of pytest's progress
# standing still on a loaded machine), and a line says when each part starts.
set -uo pipefail
cd "$(dirname "$0")/.."

PY=${PY:-.venv/bin/python}
# The tests start hundreds of interpreters, each of which imports NumPy; its BLAS
# starts a thread per core at import, which spins for a while before it sleeps
# (0.2 s of processor time an import under the sanitizers on two cores, on cores
# the tests share). Nothing of ours uses it.
export OPENBLAS_NUM_THREADS=${OPENBLAS_NUM_THREADS:-1}
TEST_WORKERS=${TEST_WORKERS:-$(( 3 * $(nproc) ))}
BESIDE=${BESIDE:-}
JOIN=${JOIN:-}
LOG="${PYCORV_BUILD_DIR:-build}/beside.log"

beside_pid=
if [ -n "$BESIDE" ]; then
  echo "test: $(date +%T) beside the side-by-side tests: $BESIDE (output: $LOG)"
  # (in a process group of its own: a run stopped part-way stops all of it)
  setsid bash -c "$BESIDE" >"$LOG" 2>&1 </dev/null &
  beside_pid=$!
  trap 'kill -- -"$beside_pid" 2>/dev/null; exit 130' INT TERM
fi

echo "test: $(date +%T) the tests side by side in $TEST_WORKERS processes"
"$PY" tools/run_pytest.py -q -m "not serial" -n "$TEST_WORKERS" tests
tests=$?

join=0
if [ -n "$JOIN" ]; then
  echo "test: $(date +%T) once the tests side by side have ended: $JOIN"
  bash -c "$JOIN"
  join=$?
fi

beside=0
if [ -n "$beside_pid" ]; then
  # (a line a minute while it is still at work)
  waited=0
  while kill -0 "$beside_pid" 2>/dev/null; do
    sleep 1
    waited=$(( waited + 1 ))
    [ $(( waited % 60 )) -eq 0 ] && echo "test: $(date +%T) waiting for the work beside: $(tail -n 1 "$LOG" | cut -c1-100)"
  done
  wait "$beside_pid"
  beside=$?
  trap - INT TERM
  if [ $beside -eq 0 ]; then
    echo "test: $(date +%T) done beside the tests: $BESIDE; the end of $LOG:"
    tail -n 3 "$LOG"
  else
    echo "test: $(date +%T) failed beside the tests ($beside): $BESIDE; the end of $LOG:"
    tail -n 240 "$LOG"
  fi
fi

echo "test: $(date +%T) the serial tests, one at a time with nothing beside them"
"$PY" tools/run_pytest.py -q -m serial tests
serial=$?

[ $tests -eq 0 ] && [ $serial -eq 0 ] && [ $beside -eq 0 ] && [ $join -eq 0 ]
