#!/bin/sh
# Installs every Debian package Plakato needs to build, run and test; with
# the argument "fuzz", also what fuzz/run.sh needs: clang 14, its fuzzer and
# sanitizer runtimes and the symbolizer for the sanitizers' reports.
# Idempotent: packages already present are left alone. Run as root.
set -eu

PACKAGES="
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-translations-l10n libgl-dev
  libpoppler-qt6-dev poppler-utils
  libqpdf-dev qpdf
  ghostscript
  libmagick++-dev libtiff-dev libpng-dev libgif-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-ipaexfont fonts-dejavu-core
  libfreetype-dev libfontconfig-dev libharfbuzz-dev libicu-dev
  libgtest-dev googletest openssl
  xvfb xauth x11-apps x11-utils xdotool imagemagick
  time
"
FUZZ_PACKAGES="clang-14 libclang-rt-14-dev llvm-14"
case "${1:-}" in
  "") ;;
  fuzz) PACKAGES="$PACKAGES $FUZZ_PACKAGES" ;;
  *)
    echo "usage: $0 [fuzz]" >&2
    exit 2
    ;;
esac

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing and installing them needs root:$missing" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  # shellcheck disable=SC2086
  apt-get install -y --no-install-recommends $missing
  # fonts-ipaexfont turns the system's fonts-japanese-gothic.ttf (a link
  # through the alternatives) from IPAGothic to IPAexGothic without changing
  # its folder, and fontconfig's cache of that folder then still names the
  # old font (the captions' IPAGothic came out in IPAexGothic's glyphs).
  fc-cache -f >/dev/null 2>&1 || true
fi
