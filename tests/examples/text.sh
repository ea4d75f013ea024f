#!/usr/bin/env bash
# The text example: a line in the built-in font (white glyphs in 8-pixel cells) and a line in the font the
# example makes and loads (glyphs on blue tiles in 12-pixel cells); the font file it wrote is gone. Where
# that file cannot be written, the example says so in the font 1 line's place and leaves what stands there.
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

# builtin_line_at <picture> <y> <line>: the line in the built-in font at (20, y): white glyphs, 6 pixels
# high, in cells of 8; its first letter lights from 2 pixels into its cell and 1 down.
builtin_line_at() {
    local x y w h
    read -r x y w h <<<"$(colour_box "$1" "$white" "640x12+0+$(( $2 - 4 ))")"
    (( x == 22 && y == $2 + 1 && h == 6 )) || { echo "its glyphs lie at $x $y $w $h"; return; }
    (( w > 8 * (${#3} - 1) && w <= 8 * ${#3} )) || echo "it is $w pixels wide, not ${#3} cells of 8"
}
differs=$(builtin_line_at "$work/shot.png" 40 "$builtin_line")
[[ -z $differs ]] || fail "the built-in line: $differs"

tap Escape
expect_clean_end
[[ -z $(find "$work" -name 'example-text-font*') ]] || fail "the font file was left in the temporary folder"

# A folder where the font file would go: no tiles, the line saying so, and the folder left.
unwritten_line="The font picture could not be written, so there is no font 1."
mkdir "$work/example-text-font.bmp"
rm -f "$work/ErrorLog.txt"
start "$1"
says_unwritten() { [[ -z $(builtin_line_at "$1" 120 "$unwritten_line") ]]; }
shot_until "$work/shot.png" says_unwritten "$work/shot.png" || fail "no line saying the font picture could not be \
written: $(builtin_line_at "$work/shot.png" 120 "$unwritten_line")"
colour_box "$work/shot.png" "$tile" >/dev/null && fail "tiles drawn without a font picture"
tap Escape
expect_clean_end
[[ -d "$work/example-text-font.bmp" ]] || fail "the folder in the font file's place is gone"
