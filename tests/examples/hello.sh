#!/usr/bin/env bash
# The hello example shows its line of text and its orange box on black, and ends cleanly on Escape.
# usage: hello.sh <program>
set -uo pipefail
program=$1
case_name=hello
source "$(dirname "$0")/../e2e/lib.sh"
window_title="^Example: hello$"

start "$program"
sleep 1
screenshot "$work/shot.png"
tap Escape
expect_clean_end

# The box covers 220..419 x 180..299.
for point in "220 180" "320 240" "419 299"; do
    [[ $(pixel_at "$work/shot.png" $point) == "#FF8000" ]] || fail "no orange box at $point"
done
for point in "219 240" "420 240" "320 179" "320 300" "600 440"; do
    [[ $(pixel_at "$work/shot.png" $point) == "#000000" ]] || fail "not black at $point, beside the box"
done
# The text's line, from (32, 32): lit pixels along it, none in the empty band below it.
lit() {
    convert "$work/shot.png" -crop "$1" -alpha off -colorspace Gray -format '%[fx:maxima]' info: 2>/dev/null
}
[[ $(lit 300x16+32+32) == 1 ]] || fail "no text at the top left"
[[ $(lit 300x100+32+60) == 0 ]] || fail "something drawn below the text"
