#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when missing.
# Works as root (CI) or through sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config make
  # clang with libFuzzer and the sanitizers' runtimes (make fuzz, CI); llvm's symbolizer names the
  # frames that the sanitizers' suppressions match
  clang libclang-rt-dev llvm
  qt6-base-dev qt6-image-formats-plugins qt6-qpa-plugins qt6-translations-l10n
  libjpeg-dev zlib1g-dev libgif-dev libzip-dev libfontconfig-dev libicu-dev libsane-dev libuemf-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core fonts-symbola
  sane-utils libsane1 poppler-utils
  libcups2-dev cups-daemon cups-client
  fonts-liberation
  fonts-droid-fallback fonts-lohit-deva
  mupdf-tools ghostscript qpdf unicode-data
  desktop-file-utils appstream shared-mime-info libxml2-utils xdg-utils libglib2.0-bin file
  dpkg-dev fakeroot
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null; then
  sudo="sudo"
else
  echo "Missing packages and neither root nor sudo: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
