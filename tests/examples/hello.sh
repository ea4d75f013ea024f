#!/usr/bin/env bash
# The hello example shows its line of text and its orange box on black, and ends cleanly on Escape.
# usage: hello.sh <program>
set -uo pipefail
program=$1
case_name=hello
source "$(dirname "$0")/../e2e/lib.sh"
window_title="^Example: hello$"

start "$program"
# The box covers 220..419 x 180..299, on black.
wait_shown "the orange box on black" 220 180 '#FF8000' 320 240 '#FF8000' 419 299 '#FF8000' \
    219 240 '#000000' 420 240 '#000000' 320 179 '#000000' 320 300 '#000000' 600 440 '#000000'
# The text's line, from (32, 32): lit pixels along it, none in the empty band below it.
lit() {
    convert "$work/shown.png" -crop "$1" -alpha off -colorspace Gray -format '%[fx:maxima]' info: 2>/dev/null
}
[[ $(lit 300x16+32+32) == 1 ]] || fail "no text at the top left"
[[ $(lit 300x100+32+60) == 0 ]] || fail "something drawn below the text"
tap Escape
expect_clean_end
