#!/usr/bin/env bash
# The Debian packages: what each holds, dependencies that are exactly the packages of the shared
# libraries its programs link (and, for the static library, the -dev packages of what it needs), and no
# lintian errors or warnings.
# usage: check_packages.sh <folder with the .deb files>
set -uo pipefail
debs=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

game_deb=$(ls "$debs"/zephyrine_*.deb 2>/dev/null | head -n 1)
dev_deb=$(ls "$debs"/libkorvane-dev_*.deb 2>/dev/null | head -n 1)
[[ -f $game_deb && -f $dev_deb ]] || fail "missing packages in $debs"

# has <listing> <path pattern>...: every pattern (an extended regular expression on ./usr/...) is listed.
has() {
    local listing=$1 pattern
    shift
    for pattern in "$@"; do
        grep -Eq "^\./usr/$pattern\$" "$listing" || fail "$(basename "$listing") has no $pattern"
    done
}
for deb in "$game_deb" "$dev_deb"; do
    dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|/$||' >"$work/$(dpkg-deb -f "$deb" Package).files" ||
        fail "dpkg-deb cannot read $deb"
done
has "$work/zephyrine.files" games/zephyrine share/applications/zephyrine.desktop \
    share/icons/hicolor/128x128/apps/zephyrine.png share/man/man6/zephyrine.6.gz \
    share/doc/zephyrine/copyright share/doc/zephyrine/changelog.gz
# Libraries in the architecture's folder, where Debian keeps them and cross builds find them.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
lib=lib/$multiarch
has "$work/libkorvane-dev.files" include/korvane/korvane.h "$lib/libkorvane\.a" "$lib/libkorvane_entry\.a" \
    "$lib/pkgconfig/korvane\.pc" "$lib/cmake/Korvane/KorvaneConfig\.cmake" bin/korvane-pack bin/korvane-debug \
    share/man/man1/korvane-pack.1.gz share/man/man1/korvane-debug.1.gz share/doc/libkorvane-dev/copyright
# Each file in one package only.
grep -Eq '^\./usr/(include|lib)/' "$work/zephyrine.files" && fail "the game's package holds development files"
grep -q '^\./usr/bin/zephyrine$' "$work/zephyrine.files" && fail "the game is in usr/bin, not in usr/games"
grep -q 'zephyrine' "$work/libkorvane-dev.files" && fail "the development package holds the game's files"
[[ $(dpkg-deb -f "$game_deb" Section) == games ]] || fail "the game is not in section games"
[[ $(dpkg-deb -f "$dev_deb" Section) == libdevel ]] || fail "the library is not in section libdevel"

# depends <deb>: the package names its Depends field gives, one a line, sorted.
depends() {
    dpkg-deb -f "$1" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/:any//; s/^ *//; s/ *$//' | grep -v '^$' |
        sort -u
}
# owner <file>: the installed package that holds the file, whichever of / and /usr the path names.
owner() {
    local path found
    path=$(realpath -s "$1")
    for candidate in "$path" "${path#/usr}" "/usr$path"; do
        found=$(dpkg -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1) && [[ -n $found ]] &&
            { echo "$found"; return 0; }
    done
    return 1
}
# linked_packages <program>: the packages of the shared libraries the program links itself, as
# objdump -p names them and ldd finds them.
linked_packages() {
    local program=$1 lib path
    for lib in $(objdump -p "$program" | awk '$1 == "NEEDED" {print $2}'); do
        path=$(ldd "$program" | awk -v lib="$lib" '$1 == lib {print $3}')
        [[ -n $path ]] || fail "ldd finds no $lib for $program"
        owner "$path" || fail "no installed package holds $path"
    done | sort -u
}

# loaded_packages <library>...: the packages of libraries a program loads by name at run time.
loaded_packages() {
    local lib path
    for lib in "$@"; do
        path=$(ldconfig -p | awk -v lib="$lib" -v dir="/$multiarch/" '$1 == lib && index($NF, dir) {print $NF; exit}')
        [[ -n $path ]] || fail "ldconfig finds no $lib"
        owner "$path" || fail "no installed package holds $path"
    done
}

dpkg-deb -x "$game_deb" "$work/game"
depends "$game_deb" >"$work/game.declared"
# SDL loads the GL library of the window's context by name: GLX's on X11, EGL's on Wayland.
{ linked_packages "$work/game/usr/games/zephyrine"; loaded_packages libGL.so.1 libEGL.so.1; } | sort -u \
    >"$work/game.linked"
[[ -s $work/game.linked ]] || fail "the game links no shared library"
diff "$work/game.linked" "$work/game.declared" >"$work/diff" ||
    fail "the game's dependencies differ from what it links and loads (< needed, > declared): $(cat "$work/diff")"

dpkg-deb -x "$dev_deb" "$work/dev"
depends "$dev_deb" >"$work/dev.declared"
for program in "$work"/dev/usr/bin/*; do
    linked_packages "$program" >"$work/dev.linked"
    missing=$(comm -23 "$work/dev.linked" "$work/dev.declared")
    [[ -z $missing ]] || fail "$(basename "$program") links libraries of packages not declared: $missing"
done
# The static library's own needs, the libraries its pkg-config file links a game with: each library's
# development package is declared.
pc=$(find "$work/dev" -name korvane.pc | head -n 1)
[[ -n $pc ]] || fail "no korvane.pc"
flags=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --libs korvane) ||
    fail "pkg-config cannot read korvane.pc"
for flag in $flags; do
    [[ $flag == -l* ]] || continue
    name=${flag#-l}
    [[ $name == korvane* ]] && continue
    # Linked by the compiler itself, from the C and C++ libraries every toolchain has.
    [[ $name =~ ^(c|m|dl|pthread|rt|stdc\+\+|gcc_s)$ ]] && continue
    file=$(gcc -print-file-name="lib$name.so")
    [[ $file == /* ]] || file=$(gcc -print-file-name="lib$name.a")
    [[ $file == /* ]] || fail "the linker finds no library $name"
    package=$(owner "$file") || fail "no installed package holds $file"
    grep -qx "$package" "$work/dev.declared" || fail "-l$name comes with $package, which is not declared"
done

# lintian: no errors and no warnings. Its own verdict, as a package archive would see it.
lintian --fail-on error,warning --suppress-tags-from-file /dev/null "$game_deb" "$dev_deb" >"$work/lintian" \
    2>&1 || fail "lintian: $(cat "$work/lintian")"
grep -E '^(E|W):' "$work/lintian" && fail "lintian errors or warnings"
echo "PASS"
