#!/usr/bin/env bash
# Waits for a step that another process runs in the background, and ends as it ended.
#   tools/await_step.sh STATUS-FILE LOG
# The step writes its exit status to STATUS-FILE when it ends (.ci/run's sanitizer
# build, started beside make test's build); LOG is its output, whose last line is
# printed once a minute while it runs, and whose end is printed when it failed.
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
  tail -n 40 "$log"
  exit 1
fi
echo "await-step: $(date +%T) done: $(tail -n 1 "$log" | cut -c1-100)"
