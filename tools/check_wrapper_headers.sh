#!/usr/bin/env bash
# Checks that the generated wrappers still compile against the headers of the
# other Pythons the package supports, without building for each of them: each
# module's whole wrapper, build/generated/<module>_wrap.cxx, is compiled
# syntax-only (-fsyntax-only) against each interpreter's headers, all pairs in
# parallel. (The shards the build compiles are cut from that file: checking them
# as well would compile the same code twice, and the runtime's headers once per
# shard.) It fails when one does not compile, or when it calls a
# Python function that interpreter's headers mark deprecated (the next version
# removes those).
#
#   tools/check_wrapper_headers.sh [python ...]
#
# Interpreters: the arguments, else $WRAPPER_PYTHONS, else the newest pyenv 3.12
# and 3.13 that are present (none present: nothing to check, and it passes).
# The build folder ($BUILD_DIR, default build) must hold the generated wrappers;
# NumPy's headers are the interpreter's own when it has NumPy, else the build's
# (their API does not depend on the Python version). The compile lines are the
# build's own for the wrapper's module (its CMakeFiles/_<module>.dir/flags.make),
# with the build interpreter's include folder replaced. JOBS bounds the
# parallel compiles (default: the number of processors). Logs: $BUILD_DIR/wrapper-headers.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

BUILD=${BUILD_DIR:-build}
CXX=${CXX:-g++}
JOBS=${JOBS:-$(( 2 * $(nproc) ))}  # as the Makefile: twice the cores
LOGS="$BUILD/wrapper-headers"

if [ $# -gt 0 ]; then
  pythons=("$@")
elif [ -n "${WRAPPER_PYTHONS:-}" ]; then
  read -r -a pythons <<<"$WRAPPER_PYTHONS"
else
  pythons=()
  for minor in 3.12 3.13; do
    newest=$(ls -d "${PYENV_ROOT:-$HOME/.pyenv}"/versions/"$minor".*/bin/python"$minor" 2>/dev/null | sort -V | tail -n 1)
    [ -n "$newest" ] && pythons+=("$newest")
  done
fi
if [ ${#pythons[@]} -eq 0 ]; then
  echo "check-wrapper-headers: no other Python present, nothing to check"
  exit 0
fi

wrappers=()
for f in "$BUILD"/generated/*_wrap.cxx; do
  [ -e "$f" ] && wrappers+=("$f")
done
if [ ${#wrappers[@]} -eq 0 ]; then
  echo "check-wrapper-headers: no generated wrapper in $BUILD/generated (build first)" >&2
  exit 2
fi

rm -rf "$LOGS"
mkdir -p "$LOGS"

# The build's include and definition flags for a wrapper's module, without the
# build interpreter's include folder.
module_flags() {
  local flags_make="$BUILD/CMakeFiles/_$1.dir/flags.make"
  if [ ! -e "$flags_make" ]; then
    echo "-I$ROOT/include -I$ROOT/include/CorvGenApi -I$ROOT/include/Interface -I$ROOT/src/PyCorv/SWIG" \
      "-I$BUILD/generated -I$ROOT/tests/sim -I$ROOT/sdk/core"
    return
  fi
  sed -n 's/^CXX_\(INCLUDES\|DEFINES\) = //p' "$flags_make" | tr '\n' ' ' |
    sed -e 's#-isystem [^ ]*/include/python3[^ ]*##g' -e 's#-I[^ ]*/include/python3[^ ]*##g' -e 's#-I[^ ]*numpy-include##g'
}

jobs_file="$LOGS/jobs"
: >"$jobs_file"
for py in "${pythons[@]}"; do
  if ! info=$("$py" -c 'import sys, sysconfig; print("%d.%d" % sys.version_info[:2]); print(sysconfig.get_paths()["include"])' 2>/dev/null); then
    echo "check-wrapper-headers: $py does not run" >&2
    exit 2
  fi
  version=$(sed -n 1p <<<"$info")
  pyinc=$(sed -n 2p <<<"$info")
  if [ ! -e "$pyinc/Python.h" ]; then
    echo "check-wrapper-headers: $py has no headers ($pyinc)" >&2
    exit 2
  fi
  npinc=$("$py" -c 'import numpy; print(numpy.get_include())' 2>/dev/null) || npinc="$BUILD/numpy-include"
  for w in "${wrappers[@]}"; do
    name=$(basename "$w" .cxx)
    module=${name%%_wrap*}
    printf '%s\t%s\t%s\t%s\t%s\n' "$version" "$pyinc" "$npinc" "$w" "$(module_flags "$module")" >>"$jobs_file"
  done
done

compile_one() {
  local version=$1 pyinc=$2 npinc=$3 wrapper=$4 flags=$5
  local log="$LOGS/$version-$(basename "$wrapper" .cxx).log" rc
  # shellcheck disable=SC2086
  LC_ALL=C "$CXX" -std=gnu++17 -fPIC -fsyntax-only -Wno-attributes $flags -I"$npinc" -isystem "$pyinc" \
    "$wrapper" >"$log" 2>&1
  rc=$?
  if [ $rc -ne 0 ]; then
    echo "FAIL $version $wrapper: does not compile"
    grep -m 10 -E "error" "$log" | sed 's/^/    /'
    return 1
  fi
  if grep -q -E "warning: '_?Py[A-Za-z0-9_]*' is deprecated" "$log"; then
    echo "FAIL $version $wrapper: calls deprecated Python functions"
    grep -m 10 -E "warning: '_?Py[A-Za-z0-9_]*' is deprecated" "$log" | sed 's/^/    /'
    return 1
  fi
  echo "ok   $version $wrapper"
}
export -f compile_one
export CXX LOGS

echo "check-wrapper-headers: $(date +%T) ${#wrappers[@]} wrapper file(s) against ${#pythons[@]} interpreter(s)"
if tr '\n' '\0' <"$jobs_file" | xargs -0 -P "$JOBS" -I{} bash -c 'IFS=$'"'"'\t'"'"' read -r v p n w f <<<"$1"; compile_one "$v" "$p" "$n" "$w" "$f"' _ {}; then
  echo "check-wrapper-headers: $(date +%T) all compile"
else
  echo "check-wrapper-headers: $(date +%T) a wrapper no longer compiles against another Python's headers (logs: $LOGS)" >&2
  exit 1
fi
