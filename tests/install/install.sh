#!/usr/bin/env bash
# The runtime as a game author installs it: this build's dev component installed into a scratch prefix,
# which is then moved (an installed or unpacked tree must work wherever it lies), and a game built against
# it outside the tree.
# usage: install.sh <case> <build folder> <source folder>
#   pkg_config    hello.cpp built with g++ and pkg-config alone, and run
#   find_package  examples/ configured as a project of its own with find_package(Korvane); example-hello
#                 built and run
#   headers       the installed headers are exactly those korvane.h reaches, and they need nothing
#                 beyond the C++ library: no SDL, GL, X11, POSIX or other third-party header
set -uo pipefail
case_name=$1 build=$2 source_dir=$3
source "$(dirname "$0")/../e2e/lib.sh"

cmake --install "$build" --component dev --prefix "$work/installed" >"$work/install.log" 2>&1 ||
    fail "install: $(cat "$work/install.log")"
prefix=$work/moved
mv "$work/installed" "$prefix"
include=$prefix/include/korvane

# included_by <header> <opening> <closing>: the names the installed header includes between those marks.
included_by() {
    sed -n "s/^[[:space:]]*#[[:space:]]*include[[:space:]]*$2\([^$3]*\)$3.*/\1/p" "$include/$1"
}

# The example's own test: it starts, shows its text and box and ends cleanly on Escape.
runs_hello() {
    bash "$source_dir/tests/examples/hello.sh" "$1" ||
        fail "the example built against the installed runtime failed"
}

case $case_name in
    pkg_config)
        pc=$(find "$prefix" -name korvane.pc)
        [[ -n "$pc" ]] || fail "no korvane.pc installed"
        flags=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags --libs korvane) ||
            fail "pkg-config failed"
        [[ "$flags" == *"$prefix/"* ]] || fail "pkg-config gives no path under the moved prefix: $flags"
        # shellcheck disable=SC2086  # the flags are words
        g++ "$source_dir/examples/hello/hello.cpp" $flags -o "$work/hello" >"$work/build.log" 2>&1 ||
            fail "the build failed: $(cat "$work/build.log")"
        runs_hello "$work/hello"
        ;;
    find_package)
        { cmake -S "$source_dir/examples" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" &&
            cmake --build "$work/build" --target example-hello; } >"$work/build.log" 2>&1 ||
            fail "the build failed: $(cat "$work/build.log")"
        grep -qx "Korvane_DIR:PATH=$prefix/.*" "$work/build/CMakeCache.txt" ||
            fail "Korvane was not found in the moved prefix: $(grep Korvane_DIR "$work/build/CMakeCache.txt")"
        runs_hello "$work/build/example-hello"
        ;;
    headers)
        [[ -f "$include/korvane.h" ]] || fail "no korvane/korvane.h installed"
        # Every header korvane.h reaches through quoted includes, each of which must be installed.
        reached=(korvane.h)
        for ((i = 0; i < ${#reached[@]}; i++)); do
            header=${reached[i]}
            while read -r included; do
                [[ -f "$include/$included" ]] || fail "$header includes $included, which is not installed"
                [[ " ${reached[*]} " == *" $included "* ]] || reached+=("$included")
            done < <(included_by "$header" '"' '"')
            # Only the C++ library's own headers (no extension), and the compiler's SSE2 intrinsics.
            while read -r system; do
                [[ "$system" =~ ^[a-z_]+$ || "$system" == emmintrin.h ]] ||
                    fail "$header includes <$system>, which a game's build may not have"
            done < <(included_by "$header" '<' '>')
        done
        extra=$(comm -23 <(cd "$include" && find . -type f | sed 's|^\./||' | sort) <(printf '%s\n' "${reached[@]}" | sort))
        [[ -z "$extra" ]] || fail "installed, though korvane.h does not reach them: $extra"
        ;;
    *) fail "no such case" ;;
esac
exit 0
