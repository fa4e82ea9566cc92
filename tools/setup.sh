#!/usr/bin/env bash
# Installs what the build needs and is missing: Debian packages, then the virtual
# environment .venv with the pinned Python packages.  Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

DEB_PACKAGES=(
  swig ccache pkg-config cmake
  libpugixml-dev zlib1g-dev libminizip-dev
  libpng-dev libturbojpeg0-dev libtiff-dev libopenjp2-7-dev libdeflate-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev ffmpeg libtiff-tools
)

missing=()
for p in "${DEB_PACKAGES[@]}"; do
  if [ "$p" = cmake ] && command -v cmake >/dev/null 2>&1; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A locale with ',' as the decimal separator and a Turkish one (where the C library
# does not fold 'I' to 'i'): the tests check that numbers in descriptions, value texts and
# files, and ASCII names such as file extensions, never follow the program's locale.
for loc in de_DE tr_TR; do
  if ! (locale -a 2>/dev/null || true) | grep -qix "${loc}\.utf-\?8"; then
    echo "setup: generating the ${loc}.UTF-8 locale"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    if ! command -v localedef >/dev/null 2>&1 || [ ! -e "/usr/share/i18n/locales/${loc}" ]; then
      $SUDO apt-get update -qq
      DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends locales >/dev/null
    fi
    $SUDO localedef -i "${loc}" -f UTF-8 "${loc}.UTF-8"
  fi
done

# The interpreter ($PYTHON, default python3) and its virtual environment ($VENV,
# default .venv); an environment made by another Python version is not reused.
PYTHON=${PYTHON:-python3}
VENV=${VENV:-.venv}
if ! want=$("$PYTHON" -c 'import sys; print("%d.%d" % sys.version_info[:2])'); then
  echo "setup: $PYTHON does not run (PYTHON names the interpreter to build for)" >&2
  exit 1
fi
if [ ! -x "$VENV/bin/python" ]; then
  echo "setup: creating $VENV with $PYTHON (Python $want)"
  "$PYTHON" -m venv "$VENV"
fi
have=$("$VENV/bin/python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')
if [ "$have" != "$want" ]; then
  echo "setup: $VENV holds Python $have, not $PYTHON's $want: name another VENV (and BUILD_DIR) for it, or remove $VENV" >&2
  exit 1
fi
stamp=$VENV/.requirements
if ! cmp -s requirements.txt "$stamp" 2>/dev/null; then
  echo "setup: installing Python packages"
  "$VENV/bin/python" -m pip install -q --disable-pip-version-check -r requirements.txt
  cp requirements.txt "$stamp"
fi
