#!/bin/sh
# Installs the build into a temporary DESTDIR and checks what lands there: the programs, the
# desktop entry (desktop-file-validate), the icons and the manual pages (rendered by man -l).
set -eu
build_dir=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build_dir" --prefix /usr/local >/dev/null
root="$stage/usr/local"
status=0
check() { if [ -e "$root/$1" ]; then echo "ok   $1"; else echo "MISSING $1"; status=1; fi; }
check bin/korvane
check bin/korvane-measure
check share/applications/korvane.desktop
check share/icons/hicolor/scalable/apps/korvane.svg
check share/icons/hicolor/48x48/apps/korvane.png
check share/man/man1/korvane.1
check share/man/man1/korvane-measure.1
desktop-file-validate "$root/share/applications/korvane.desktop" || status=1
for page in korvane korvane-measure; do
    out=$(MANWIDTH=80 man -l "$root/share/man/man1/$page.1" 2>&1 >/dev/null) || status=1
    [ -z "$out" ] || { echo "$page.1: $out"; status=1; }
done
"$root/bin/korvane-measure" --version | grep -q "korvane-measure 2.1" || status=1
[ $status = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
