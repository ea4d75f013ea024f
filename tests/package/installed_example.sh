#!/usr/bin/env bash
# Both packages unpacked into a scratch root, as dpkg would install them: the hello example builds against
# the runtime there with pkg-config and runs.
# usage: installed_example.sh <folder with the .deb files> <source folder>
set -uo pipefail
debs=$1 source=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for name in zephyrine libkorvane-dev; do
    deb=$(ls "$debs"/"${name}"_*.deb 2>/dev/null | head -n 1)
    [[ -f $deb ]] || fail "no $name package in $debs"
    dpkg -x "$deb" "$root" || fail "dpkg -x $deb"
done
pc=$(find "$root/usr/lib" -name korvane.pc | head -n 1)
[[ -n $pc ]] || fail "no korvane.pc in the package"
# Only the unpacked root is searched for the runtime; the system's own .pc files serve what it requires.
flags=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags --libs korvane) || fail "pkg-config: korvane"
[[ $flags == *"$root"* ]] || fail "pkg-config points outside the unpacked root: $flags"
g++ -o "$root/hello" "$source/examples/hello/hello.cpp" $flags >"$root/build.log" 2>&1 ||
    fail "the example does not build against the packages: $(cat "$root/build.log")"
bash "$source/tests/examples/hello.sh" "$root/hello" || fail "the example built against the packages"
echo "PASS"
