#!/usr/bin/env bash
# The text example: a line in the built-in font (white glyphs in 8-pixel cells) and a line in the font the
# example makes and loads (glyphs on blue tiles in 12-pixel cells); the font file it wrote is gone.
# usage: text.sh <program>
set -uo pipefail
case_name=text window_title='^Example: Text$'
source "$(dirname "$0")/../e2e/lib.sh"

white='#FFFFFF' tile='#002080' background='#303030'
builtin_line="Font 0, loaded at start-up: the built-in font."
loaded_line="FONT 1, LOADED FROM A PICTURE"

# The loaded font's line at (20, 120): one tile of 11 x 11 in every 12-pixel cell.
tiles_shown() {
    [[ $(colour_box "$1" "$tile" 640x20+0+115) == "20 120 $(( 12 * ${#loaded_line} - 1 )) 11" ]]
}

start "$1"
shot_until "$work/shot.png" tiles_shown "$work/shot.png" ||
    fail "no line of tiles at (20, 120): $(colour_box "$work/shot.png" "$tile" 640x20+0+115)"
[[ $(pixel_at "$work/shot.png" 31 125) == "$background" ]] || fail "the tiles are not 12 pixels apart"
colour_box "$work/shot.png" "$white" "$(( 12 * ${#loaded_line} ))x12+20+120" >/dev/null ||
    fail "no glyphs on the tiles"

# The built-in font's line at (20, 40): white glyphs, 6 pixels high, in cells of 8; the first, F, lights
# from 2 pixels into its cell and 1 down.
read -r x y w h <<<"$(colour_box "$work/shot.png" "$white" 640x12+0+36)"
(( x == 22 && y == 41 && h == 6 )) || fail "the built-in line's glyphs lie at $x $y $w $h"
(( w > 8 * (${#builtin_line} - 1) && w <= 8 * ${#builtin_line} )) ||
    fail "the built-in line is $w pixels wide, not ${#builtin_line} cells of 8"

tap Escape
expect_clean_end
[[ -z $(find "$work" -name 'example-text-font*') ]] || fail "the font file was left in the temporary folder"
