#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks it as a desktop would read it: the
# desktop entry, the metainfo, the file type (by name and by the file's head), the icons, the
# compressed manual page, the copyright file and changelog, the command line, and that the
# installed program opens a layout with the source tree out of reach.
# Usage: check_install.sh BUILD_DIR SOURCE_DIR LAYOUT_FIXTURE
set -euo pipefail

build=$1
source=$2
fixture=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/gat-install.XXXXXX")
program_pid=
cleanup() {
  # Only when the check failed on the way: the program it started is ended at once, so that it
  # holds the test's output no longer. A good run has ended it with SIGTERM and checked how.
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# The installed program runs with the source and build trees hidden (below), so a sanitizer's
# suppressions file named in them would be out of its reach and end it: each is copied into
# the work folder and named there.
for var in ASAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS UBSAN_OPTIONS; do
  value=${!var-}
  [[ $value =~ (^|:)suppressions=([^:]+) ]] || continue
  named=${BASH_REMATCH[2]}
  copy=$work/${var%_OPTIONS}.supp
  cp "$named" "$copy" || fail "$var names a suppressions file that cannot be read: $named"
  export "$var=${value/suppressions=$named/suppressions=$copy}"
done

dest=$work/root
DESTDIR=$dest cmake --install "$build" >/dev/null
prefix=$dest/usr/local
share=$prefix/share
id=example.oskavel.GrussAtelier
mime=application/x-gruss-atelier-layout

echo "== installed files"
(cd "$dest" && find . -type f -o -type l | sort)

echo "== desktop entry, metainfo, MIME file"
desktop-file-validate "$share/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$share/metainfo/$id.metainfo.xml"
xmllint --noout "$share/mime/packages/gruss-atelier.xml"
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
  for icon in "apps/$id" "mimetypes/application-x-gruss-atelier-layout"; do
    file "$share/icons/hicolor/$size/$icon.png" | grep -q "PNG image data, ${size/x/ x }," \
      || fail "icon $size/$icon.png"
  done
done
xmllint --noout "$share/icons/hicolor/scalable/apps/$id.svg"

echo "== manual page, copyright file, changelog"
# Debian's policy: the manual page and the changelog gzip -9n compressed (no name, no time in
# the header, so equal sources give equal bytes), the copyright file plain.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || fail "no package version in CPackConfig.cmake"
doc=$share/doc/gruss-atelier
for gz in "$share/man/man1/gruss-atelier.1.gz" "$doc/changelog.gz"; do
  gzip -t "$gz" || fail "$gz is no gzip file"
  # Flags byte: no FNAME (0x08); four bytes of time, all zero.
  header=$(od -An -tx1 -j3 -N5 "$gz" | tr -d ' \n')
  [ $(( 0x${header:0:2} & 0x08 )) -eq 0 ] && [ "${header:2}" = 00000000 ] \
    || fail "$gz keeps a name or time in its header ($header)"
done
[ ! -e "$share/man/man1/gruss-atelier.1" ] || fail "an uncompressed manual page is installed too"
zcat "$share/man/man1/gruss-atelier.1.gz" | grep -q '^\.SH BESCHREIBUNG' || fail "man page"
if command -v man >/dev/null; then
  MANPAGER=cat man -l "$share/man/man1/gruss-atelier.1.gz" 2>/dev/null | grep -q 'BESCHREIBUNG' \
    || fail "man cannot read the compressed manual page"
fi
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" \
  && grep -qx 'Upstream-Name: Gruss-Atelier' "$doc/copyright" && grep -q '^License: .' "$doc/copyright" \
  || fail "copyright file"
zcat "$doc/changelog.gz" >"$work/changelog"
got=$(dpkg-parsechangelog -l "$work/changelog" -S Source)/$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$got" = "gruss-atelier/$version" ] || fail "the changelog's last entry is $got, the package gruss-atelier/$version"


echo "== file type"
XDG_DATA_DIRS=$share update-mime-database "$share/mime" >/dev/null
head -c 64 "$fixture" >"$work/ohne-endung"
cp "$fixture" "$work/karte.gal"
for f in karte.gal ohne-endung; do
  got=$(XDG_DATA_HOME=$share XDG_DATA_DIRS=$share XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$work/$f")
  [ "$got" = "$mime" ] || fail "xdg-mime calls $f '$got'"
done

echo "== command line"
program=$prefix/bin/gruss-atelier
env -u DISPLAY "$program" --help | grep -q '^Aufruf: gruss-atelier' || fail "--help"
env -u DISPLAY "$program" --version | grep -q 'Gruss-Atelier 3' || fail "--version"
set +e
QT_QPA_PLATFORM=offscreen "$program" --unsinn >"$work/out" 2>"$work/err"
rc=$?
set -e
[ $rc -eq 2 ] && [ ! -s "$work/out" ] && grep -q 'unbekannte Option „--unsinn“' "$work/err" \
  || fail "--unsinn answered $rc: $(cat "$work/err")"

echo "== the scanner helper: device search and device driver"
search=$prefix/libexec/gruss-atelier/gruss-atelier-scanners
mkdir -p "$work/sane" && : >"$work/sane/dll.conf"
SANE_CONFIG_DIR=$work/sane "$search" | tail -n 1 | grep -q $'^S\t[0-9]*$' || fail "scanner search program"
SANE_CONFIG_DIR=$work/sane "$search" libsane.so.1 --device test:0 </dev/null | head -n 1 | grep -qE $'^O\t[0-9]+(\t|$)' \
  || fail "scanner device helper"

echo "== the installed program opens a layout"
home=$work/home
data=$home/Karten
mkdir -p "$home/config/R+M Oskavel" "$home/state" "$home/share" "$data/Layouts" "$data/Daten"
cp "$fixture" "$data/Layouts/karte.gal"
printf '[Main]\nRootPath=%s/\n[Status]\nWarnKeinDrucker=0\n' "$data" >"$home/config/R+M Oskavel/GAT.opt"
run=(env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state" XDG_DATA_HOME="$home/share"
  QT_QPA_PLATFORM=offscreen CUPS_SERVER=/nonexistent/cups.sock "$program" -Debug karte.gal)
# Where the user may make a private mount, the source and build trees are hidden by an empty one.
if unshare -rm true 2>/dev/null; then
  (cd "$data" && exec unshare -rm sh -c 'mount -t tmpfs leer "$1" && mount -t tmpfs leer "$0" && shift && exec "$@"' \
    "$source" "$build" "${run[@]}") &
else
  echo "(no private mount: the source tree stays visible)"
  (cd "$data" && exec "${run[@]}") &
fi
program_pid=$!
# The program runs until it is ended; its log (named after the login the program sees) tells
# when the layout is open. No time bound here: ctest's time-out catches a program that hangs.
logs=()
while :; do
  logs=("$home/state/R+M Oskavel/"@DebugProt-*.txt)
  grep -q 'Layout geöffnet' "${logs[0]}" 2>/dev/null && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.2
done
grep -q "Layout geöffnet: $data/Layouts/karte.gal" "${logs[0]}" 2>/dev/null \
  || fail "the layout did not open: $(cat "${logs[0]}" 2>/dev/null)"
test -d "$home/share/R+M Oskavel/Gemeinsame Dateien/Füllmuster" || fail "no shared fill pictures"

echo "== SIGTERM (what the desktop sends at logout) ends the program, nothing left behind"
kill -TERM "$program_pid"
set +e
wait "$program_pid"
rc=$?
set -e
program_pid=
[ $rc -eq 0 ] || fail "the program ended with status $rc on SIGTERM"
left=$(find "$home" "$data/Layouts" -name 'GAT-Bilder-*' -o -name '.~lock.*')
[ -z "$left" ] || fail "left behind after SIGTERM: $left"
echo "install check passed"
