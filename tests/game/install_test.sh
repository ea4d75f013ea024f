#!/usr/bin/env bash
# make install's layout: the program with its packed media, a valid desktop entry naming it and its icon,
# under a prefix of our choosing (and DESTDIR honoured).
# usage: install_test.sh <build folder> <korvane-pack>
set -uo pipefail
build=$1 pack=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR=$work/stage cmake --install "$build" --prefix /opt/zephyrine >"$work/log" 2>&1 ||
    fail "install failed: $(cat "$work/log")"
root=$work/stage/opt/zephyrine

[[ -x $root/bin/zephyrine ]] || fail "no program in bin/"
cmp -s "$root/bin/zephyrine" "$build/bin/zephyrine" || fail "the installed program differs from the built one"
"$pack" list "$root/bin/zephyrine" >"$work/entries" || fail "the installed program carries no archive"
for name in frame.png ball.png smalfont.bmp zephyrine.png "Hit bottle.wav" level1 level10; do
    grep -q " $name\$" "$work/entries" || fail "$name is not packed into the program"
done

entry=$root/share/applications/zephyrine.desktop
[[ -f $entry ]] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx 'Exec=zephyrine' "$entry" || fail "the desktop entry does not start the program"
grep -qx 'Icon=zephyrine' "$entry" || fail "the desktop entry names another icon"

icon=$root/share/icons/hicolor/128x128/apps/zephyrine.png
[[ -f $icon ]] || fail "no icon"
[[ $(identify -format '%wx%h' "$icon") == 128x128 ]] || fail "the icon is not 128 × 128"
echo "PASS"
