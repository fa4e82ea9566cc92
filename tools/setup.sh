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

PYTHON=${PYTHON:-python3}
if [ ! -x .venv/bin/python ]; then
  echo "setup: creating .venv"
  "$PYTHON" -m venv .venv
fi
stamp=.venv/.requirements
if ! cmp -s requirements.txt "$stamp" 2>/dev/null; then
  echo "setup: installing Python packages"
  .venv/bin/python -m pip install -q --disable-pip-version-check -r requirements.txt
  cp requirements.txt "$stamp"
fi
