#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a work folder and checks it:
# the unpacked command line runs, the package depends on the libraries it links, lintian
# finds no errors, the desktop entry and the manual pages pass their checkers, and the icon is
# there at the usual sizes, the ready trees are found beside the unpacked program, and the
# Python module works from where it was unpacked.
# Usage: check_package.sh BUILD_FOLDER WORK_FOLDER
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAILED: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack could not build the package"; }
deb=$(ls "$work"/cpack/grovecraft_*.deb)
echo "package: $deb"
dpkg-deb -I "$deb"

root=$work/root
dpkg-deb -x "$deb" "$root"
cli=$root/usr/bin/grovecraft-cli
[ -x "$cli" ] || fail "grovecraft-cli is not in usr/bin"
[ -x "$root/usr/bin/grovecraft" ] || fail "grovecraft is not in usr/bin"

"$cli" --help >"$work/help.txt" || fail "the unpacked grovecraft-cli --help failed"
grep -q "^Usage: grovecraft-cli" "$work/help.txt" || fail "--help printed no usage line"
"$cli" --obj "$work/tree.obj" >"$work/log.txt" || fail "the unpacked grovecraft-cli could not grow and export the default tree"
grep -q "Leaf Count: 162" "$work/log.txt" || fail "the default tree's leaf line is missing"
[ "$(grep -c '^f ' "$work/tree.obj")" -gt 1000 ] || fail "the exported OBJ file holds too few faces"

# The ready trees come with the package, and the unpacked command line finds them beside
# itself (not in the source tree it was built from).
presets=$root/usr/share/grovecraft/presets
[ -d "$presets" ] || fail "no ready trees in usr/share/grovecraft/presets"
"$cli" --list-presets >"$work/presets.txt" || fail "the unpacked grovecraft-cli --list-presets failed"
(cd "$presets" && ls -1 *.gtf | sed 's/\.gtf$//' | LC_ALL=C sort) >"$work/presets-expected.txt"
[ "$(wc -l <"$work/presets.txt")" -ge 12 ] || fail "fewer than 12 ready trees listed"
diff "$work/presets-expected.txt" "$work/presets.txt" ||
  fail "--list-presets does not list the packaged ready trees"
first=$(head -1 "$work/presets.txt")
"$cli" --preset "$first" --stages 3 >"$work/preset-log.txt" ||
  fail "the unpacked grovecraft-cli could not grow the ready tree $first"
grep -qF "File Opened: $presets/$first.gtf" "$work/preset-log.txt" ||
  fail "the ready tree $first was not loaded from the package"
! grep -q "NOT FOUND" "$work/preset-log.txt" || fail "the ready tree $first misses a picture"

# The Python module lies where Debian's Python 3 looks under /usr, imports from the unpacked
# package and finds the packaged ready trees beside it; the Blender add-on's zip is there.
modules=$root/usr/lib/python3/dist-packages
[ -f "$modules"/grovecraft.cpython-*-linux-gnu.so ] ||
  fail "the Python module is not in usr/lib/python3/dist-packages"
PYTHONPATH=$modules /usr/bin/python3 -c '
import grovecraft, sys
names = grovecraft.presets()
tree = grovecraft.Tree.preset(names[0])
model = tree.grow()
assert len(model.bark_indices) > 0 and len(model.leaf_indices) > 0
print(grovecraft.__file__)
print(model.materials()["bark"]["picture"])
' >"$work/python.txt" 2>&1 || { cat "$work/python.txt"; fail "the unpacked Python module does not work"; }
grep -qF "$modules/grovecraft." "$work/python.txt" || fail "the module was not imported from the package"
grep -qF "$presets/" "$work/python.txt" || fail "the module did not grow the packaged ready tree"
addon=$root/usr/share/grovecraft/blender/grovecraft_tree.zip
/usr/bin/python3 -m zipfile -l "$addon" | grep -q "grovecraft_tree/__init__.py" || fail "no Blender add-on in $addon"
for package in python3-numpy "python3 (<<"; do
  [[ "$(dpkg-deb -f "$deb" Recommends)" == *"$package"* ]] || fail "Recommends lacks $package"
done

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libqt6widgets6 libqt6opengl6; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

lintian --fail-on error "$deb" | tee "$work/lintian.txt" ||
  fail "lintian found errors"

desktop-file-validate "$root/usr/share/applications/grovecraft.desktop" ||
  fail "the desktop entry is not valid"
for page in grovecraft-cli grovecraft; do
  file=$root/usr/share/man/man1/$page.1.gz
  [ -f "$file" ] || fail "no manual page $page.1.gz"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $page.1: $warnings"
done
# The manual page names every option that --help lists.
for option in $(grep -oE '^  --[a-z-]+' "$work/help.txt"); do
  zcat "$root/usr/share/man/man1/grovecraft-cli.1.gz" | grep -qF -- "${option//-/\\-}" ||
    fail "the manual page does not describe $option"
done
for size in 16 22 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/grovecraft.png
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "no PNG icon at ${size}x${size}"
done
echo "package checked"
