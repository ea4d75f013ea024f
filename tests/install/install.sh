#!/usr/bin/env bash
# The runtime as a game author installs it: this build's dev component installed into a scratch prefix,
# which is then moved (an installed or unpacked tree must work wherever it lies), and a game built against
# it outside the tree.
# usage: install.sh <case> <build folder> <source folder>
#   pkg_config    hello.cpp built with g++ and pkg-config alone, and run
#   find_package  examples/ configured as a project of its own with find_package(Korvane); example-hello
#                 built and run
#   readme        the README's game and its two builds, exactly as printed there, built and run
#   headers       the installed headers are exactly those korvane.h reaches, and they need nothing
#                 beyond the C++ library: no SDL, GL, X11, POSIX or other third-party header; each one
#                 compiles alone, without warnings, beside X11, SDL2 and GL, and adds no macro of ours; a
#                 game's own header of the same path does not stand in for one of them
#   cmake_package find_package(Korvane) with a version, components, twice, beside a project's own
#                 find module for SDL2, from a prefix with a blank in its name
#   builds        what make install builds (the target installable): every file the install copies from
#                 the build folder, and no test, benchmark, fuzz target or example
#   components    the dev and game components together install what the whole install does, each its own
set -uo pipefail
case_name=$1 build=$2 source_dir=$3
source "$(dirname "$0")/../e2e/lib.sh"

cmake --install "$build" --component dev --prefix "$work/installed" >"$work/install.log" 2>&1 ||
    fail "install: $(cat "$work/install.log")"
prefix=$work/moved
mv "$work/installed" "$prefix"
include=$prefix/include/korvane
# The libraries' folder under the prefix: lib, or the architecture's folder on Debian.
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
[[ -n "$libdir" ]] || fail "the build folder names no libraries' folder"

# included_by <header>: the names the installed header includes with angle brackets.
included_by() {
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$include/$1"
}

# The flags of the moved prefix's korvane.pc.
pkg_flags() {
    PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig pkg-config "$@" korvane || fail "pkg-config $* failed"
}

# readme_block <first line>: the README's indented block that begins with that line, without its indent.
readme_block() {
    awk -v first="    $1" '$0 == first { on = 1 } on && /^[^ ]/ { exit } on { print }' "$source_dir/README.md" |
        sed 's/^    //'
}

# configure <name> <lines>: configures a project of those lines, after the usual first two, against the
# prefix; its output is in $work/<name>.log.
configure() {
    mkdir -p "$work/$1"
    printf 'cmake_minimum_required(VERSION 3.25)\nproject(%s LANGUAGES CXX)\n%s\n' "$1" "$2" >"$work/$1/CMakeLists.txt"
    cp "$source_dir/examples/hello/hello.cpp" "$work/$1/"
    cmake -S "$work/$1" -B "$work/$1/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >"$work/$1.log" 2>&1
}

# lit_at <picture> <area WxH+X+Y>: some pixel of the area is not black.
lit_at() {
    [[ $(convert "$1" -crop "$2" -alpha off -colorspace Gray -format '%[fx:maxima]' info: 2>/dev/null) == 1 ]]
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
        PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --validate korvane >"$work/validate.log" 2>&1 ||
            fail "korvane.pc is not valid: $(cat "$work/validate.log")"
        flags=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags --libs korvane) ||
            fail "pkg-config failed"
        [[ "$flags" == *"$prefix/"* ]] || fail "pkg-config gives no path under the moved prefix: $flags"
        # shellcheck disable=SC2086  # the flags are words
        g++ "$source_dir/examples/hello/hello.cpp" $flags -o "$work/hello" >"$work/build.log" 2>&1 ||
            fail "the build failed: $(cat "$work/build.log")"
        runs_hello "$work/hello"
        ;;
    readme)
        # The README's program under its name there, built by its command and by its CMakeLists.
        mkdir -p "$work/game"
        readme_block '#include <korvane/korvane.h>' >"$work/game/mygame.cpp"
        readme_block 'cmake_minimum_required(VERSION 3.25)' >"$work/game/CMakeLists.txt"
        command=$(readme_block 'g++ mygame.cpp $(pkg-config --cflags --libs korvane) -o mygame')
        grep -q 'ProgramMain' "$work/game/mygame.cpp" && grep -q 'find_package(Korvane' "$work/game/CMakeLists.txt" &&
            [[ -n "$command" ]] || fail "the README's program or its builds were not found"
        (cd "$work/game" && export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig && eval "$command") >"$work/build.log" 2>&1 ||
            fail "$command failed: $(cat "$work/build.log")"
        { cmake -S "$work/game" -B "$work/game/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" &&
            cmake --build "$work/game/build"; } >"$work/build.log" 2>&1 ||
            fail "the README's CMakeLists failed: $(cat "$work/build.log")"
        window_title='^My game$'
        for program in "$work/game/mygame" "$work/game/build/mygame"; do
            start "$program"
            shot_until "$work/shot.png" lit_at "$work/shot.png" 300x16+32+32 ||
                fail "$program shows no text at the top left"
            tap Escape
            expect_clean_end
        done
        ;;
    cmake_package)
        # A prefix whose name has a blank; the package finds its files all the same.
        mv "$prefix" "$work/a prefix"
        prefix="$work/a prefix"
        mkdir -p "$work/own/cmake"
        # The old kind of find module for SDL2, found before the package's own: variables, no targets.
        cat >"$work/own/cmake/FindSDL2.cmake" <<'MODULE'
find_path(SDL2_INCLUDE_DIR SDL.h PATH_SUFFIXES SDL2)
find_library(SDL2_LIBRARY SDL2)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(SDL2 DEFAULT_MSG SDL2_LIBRARY SDL2_INCLUDE_DIR)
MODULE
        configure own 'list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR}/cmake)
find_package(SDL2 REQUIRED)
find_package(Korvane 0.1 REQUIRED COMPONENTS runtime entry)
find_package(Korvane REQUIRED)
add_executable(hello hello.cpp)
target_link_libraries(hello PRIVATE Korvane::entry Korvane::runtime ${SDL2_LIBRARY})' ||
            fail "the project did not configure: $(cat "$work/own.log")"
        cmake --build "$work/own/build" >"$work/build.log" 2>&1 || fail "the build failed: $(cat "$work/build.log")"
        configure newer 'find_package(Korvane 0.2 REQUIRED)' &&
            fail "a runtime older than the one asked for was taken: $(cat "$work/newer.log")"
        grep -q 'compatible with requested version' "$work/newer.log" ||
            fail "no word on the version: $(cat "$work/newer.log")"
        configure unknown 'find_package(Korvane REQUIRED COMPONENTS sprites)' &&
            fail "a component that does not exist was found"
        grep -q 'no component sprites' "$work/unknown.log" || fail "no word on the component: $(cat "$work/unknown.log")"
        ;;
    components)
        # The whole install, its two components, each in a prefix of its own.
        listing() { (cd "$1" && find . -type f -o -type l | sort); }
        for part in all dev game; do
            component=(--component "$part")
            [[ $part == all ]] && component=()
            cmake --install "$build" "${component[@]}" --prefix "$work/$part" >"$work/install.log" 2>&1 ||
                fail "install $part: $(cat "$work/install.log")"
            listing "$work/$part" >"$work/$part.list"
        done
        [[ $(cat "$work/game.list") == $'./bin/zephyrine\n./share/applications/zephyrine.desktop\n./share/icons/hicolor/128x128/apps/zephyrine.png\n./share/man/man6/zephyrine.6.gz' ]] ||
            fail "the game component installs: $(cat "$work/game.list")"
        [[ -z $(comm -12 "$work/dev.list" "$work/game.list") ]] || fail "both components install a file"
        [[ $(sort "$work/dev.list" "$work/game.list") == $(cat "$work/all.list") ]] ||
            fail "the components differ from the whole install: $(diff <(sort "$work/dev.list" "$work/game.list") "$work/all.list")"
        ;;
    builds)
        # builds_for_install <file>: the file leads to the target installable, following what uses it (the
        # inputs tool lists only the leaves, not files made on the way, such as a compressed manual page).
        builds_for_install() {
            local -a pending=("$1")
            local seen=" " node
            while ((${#pending[@]} > 0)); do
                node=${pending[0]}
                pending=("${pending[@]:1}")
                [[ $node == installable ]] && return 0
                [[ $seen == *" $node "* ]] && continue
                seen+="$node "
                mapfile -t -O "${#pending[@]}" pending < <(ninja -C "$build" -t query "$node" 2>/dev/null </dev/null |
                    sed -n '/^  outputs:/,$ s/^    \([^ ]\)/\1/p')
            done
            return 1
        }
        [[ -f "$build/build.ninja" ]] || fail "the build folder is not Ninja's"
        # Its own inputs (which the inputs tool leaves out) and theirs.
        { ninja -C "$build" -t query installable | sed -n 's/^    \([^ ]\)/\1/p' &&
            ninja -C "$build" -t inputs installable; } 2>"$work/ninja.log" | sed "s|^$source_dir/||" >"$work/inputs" ||
            fail "ninja: $(cat "$work/ninja.log")"
        extra=$(grep -E '(^|/)(tests|bench|fuzz|examples)/' "$work/inputs")
        [[ -z "$extra" ]] || fail "make install builds what it does not install: $extra"
        # The build's own outputs among the files the install copies: ninja knows what builds them.
        find "$build" -name cmake_install.cmake -exec grep -ho 'FILES "[^"]*"' {} + | sed 's/^FILES "//; s/"$//' |
            sed "s|^$build/||" >"$work/copied"
        while read -r file; do
            [[ $(ninja -C "$build" -t query "$file" 2>/dev/null </dev/null) == *$'\n  input:'* ]] || continue
            builds_for_install "$file" || fail "make install does not build $file, which it installs"
        done <"$work/copied"
        grep -qx 'bin/zephyrine' "$work/copied" || fail "the install copies no game from the build: $(cat "$work/copied")"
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
        # Every header korvane.h reaches, each of which must be installed.
        reached=(korvane.h)
        for ((i = 0; i < ${#reached[@]}; i++)); do
            header=${reached[i]}
            while read -r included; do
                if [[ $included == korvane/* ]]; then
                    included=${included#korvane/}
                    [[ -f "$include/$included" ]] || fail "$header includes $included, which is not installed"
                    [[ " ${reached[*]} " == *" $included "* ]] || reached+=("$included")
                else
                    # Only the C++ library's own headers (no extension), and the compiler's SSE2 intrinsics.
                    [[ "$included" =~ ^[a-z_]+$ || "$included" == emmintrin.h ]] ||
                        fail "$header includes <$included>, which a game's build may not have"
                fi
            done < <(included_by "$header")
            grep -q '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$include/$header" &&
                fail "$header includes a header by a path that only -I.../include/korvane would find"
        done
        # A namespace opened for the game's code would bring names it does not expect.
        opened=$(grep -rl '^[[:space:]]*using[[:space:]]\+namespace' "$include")
        [[ -z "$opened" ]] || fail "using namespace in $opened"
        # shellcheck disable=SC2207  # the flags are words
        cflags=($(pkg_flags --cflags))
        strict=(-Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wold-style-cast -Werror)
        for header in "${reached[@]}"; do
            printf '#include <korvane/%s>\n#include <korvane/%s>\n' "$header" "$header" >"$work/alone.cpp"
            g++ -fsyntax-only "${strict[@]}" "${cflags[@]}" "$work/alone.cpp" >"$work/alone.log" 2>&1 ||
                fail "$header does not compile alone: $(cat "$work/alone.log")"
        done
        # A game's own headers, first on its include path, with paths the runtime's headers use among
        # themselves: only the game's own code may see them.
        for own in base/number.h core/frame.h platform/window.h lang/rt_string.h; do
            mkdir -p "$work/own/$(dirname "$own")"
            echo '#error the game'"'"'s own header was taken for the runtime'"'"'s' >"$work/own/$own"
        done
        # With X11, SDL2 and GL before and after it.
        third=$'#include <X11/Xlib.h>\n#include <X11/Xutil.h>\n#include <SDL.h>\n#include <GL/gl.h>'
        printf '%s\n#include <korvane/korvane.h>\n%s\nint main() {}\n' "$third" "$third" >"$work/beside.cpp"
        # shellcheck disable=SC2046  # the flags are words
        g++ -fsyntax-only -Wall -Wextra -I"$work/own" "${cflags[@]}" $(pkg-config --cflags sdl2 x11 gl) \
            "$work/beside.cpp" >"$work/beside.log" 2>&1 || fail "beside X11, SDL2 and GL: $(cat "$work/beside.log")"
        # The macros korvane.h adds to those of the C++ library: only the compiler's own (reserved) names.
        printf '#include <bits/stdc++.h>\n' >"$work/std.cpp"
        printf '#include <bits/stdc++.h>\n#include <korvane/korvane.h>\n' >"$work/ours.cpp"
        g++ -E -dM "${cflags[@]}" "$work/std.cpp" | sort >"$work/std.macros"
        g++ -E -dM "${cflags[@]}" "$work/ours.cpp" | sort >"$work/ours.macros"
        added=$(comm -13 "$work/std.macros" "$work/ours.macros" | awk '{print $2}' | grep -v '^_[A-Z_]\|^_mm_\|^_m_')
        [[ -z "$added" ]] || fail "korvane.h defines macros: $added"
        extra=$(comm -23 <(cd "$include" && find . -type f | sed 's|^\./||' | sort) <(printf '%s\n' "${reached[@]}" | sort))
        [[ -z "$extra" ]] || fail "installed, though korvane.h does not reach them: $extra"
        ;;
    *) fail "no such case" ;;
esac
exit 0
