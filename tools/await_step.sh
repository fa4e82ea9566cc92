#!/usr/bin/env bash
# Waits for a step that another process runs in the background, and ends as it ended.
#   tools/await_step.sh STATUS-FILE LOG
# The step writes its exit status to STATUS-FILE when it ends (.ci/run's sanitizer
# build and suite, started beside make test's build); LOG is its output, whose last
# line is printed once a minute while it runs; its last two lines (a test run's
# closing line) are printed when it ends, and its last 200 (the failures) when it
# failed.
set -uo pipefail
status=$1
log=$2
waited=0
while [ ! -s "$status" ]; do
  sleep 1
  waited=$(( waited + 1 ))
  [ $(( waited % 60 )) -eq 0 ] && echo "await-step: $(date +%T) still running: $(tail -n 1 "$log" 2>/dev/null | cut -c1-100)"
done
rc=$(cat "$status")
if [ "$rc" != 0 ]; then
  echo "await-step: the step failed ($rc); the end of $log:"
  tail -n 200 "$log"
  exit 1
fi
echo "await-step: $(date +%T) done; the end of $log:"
tail -n 2 "$log"
