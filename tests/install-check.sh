#!/bin/sh
# Installs the build into a temporary DESTDIR and checks what lands there: the programs, the
# desktop entry (desktop-file-validate), the icons, the manual pages (rendered by man -l,
# carrying the version and every option of --help) and the Python package (imported).
set -eu
build_dir=$1
version=$2
python_package=${3:-with-python}  # without-python: a build that leaves the module out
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
# The Python package, where Debian's python3 looks for it under /usr/local, importable from there.
if [ "$python_package" = with-python ]; then
    python=$(/usr/bin/python3 -c 'import sys; print("python%d.%d" % sys.version_info[:2])')
    check "lib/$python/dist-packages/korvane/__init__.py"
    check "lib/$python/dist-packages/korvane/__init__.pyi"
    PYTHONPATH="$root/lib/$python/dist-packages" /usr/bin/python3 -c '
import numpy, korvane
assert korvane.__file__.startswith("'"$root"'"), korvane.__file__
assert korvane.measure(numpy.ones((3, 3), bool))["area"] == 9' || { echo "korvane does not import"; status=1; }
fi
desktop-file-validate "$root/share/applications/korvane.desktop" || status=1
for page in korvane korvane-measure; do
    out=$(MANWIDTH=80 man -l "$root/share/man/man1/$page.1" 2>&1 >/dev/null) || status=1
    [ -z "$out" ] || { echo "$page.1: $out"; status=1; }
done
"$root/bin/korvane-measure" --version | grep -qx "korvane-measure $version" || status=1
grep -q "Korvane $version" "$root/share/man/man1/korvane-measure.1" || status=1
# The manual page lists every option that --help shows.
for option in $("$root/bin/korvane-measure" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$(printf '%s' "$option" | sed 's/-/\\-/g')" "$root/share/man/man1/korvane-measure.1" ||
        { echo "korvane-measure.1 lacks $option"; status=1; }
done
[ $status = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
