#!/usr/bin/env bash
# The render target example: the picture drawn into the target shows repeated and scaled up, Space draws
# it again in the next colours, and S saves a screenshot that shows the same as the window.
# usage: render_target.sh <program>
set -uo pipefail
case_name=render_target
source "$(dirname "$0")/../e2e/lib.sh"
window_title="^Example: Render target$"

# The program runs from a copy in the scratch folder, so the screenshot it saves beside itself lands there.
cp "$1" "$work/example" || fail "could not copy the program"

palette=('#D00000' '#00C000' '#0000D0' '#D0D000' '#D000D0')
# tile_pixels <shift>: x, y and colour of the middle of every quarter of the first and the last copy
# along the top and of the scaled copy, with the colours <shift> places on, and of the grey between them.
tile_pixels() {
    local q colour
    for q in 0 1 2 3; do
        colour=${palette[(q + $1) % 5]}
        echo $(( 16 + q % 2 * 32 )) $(( 16 + q / 2 * 32 )) "$colour"
        echo $(( 562 + q % 2 * 32 )) $(( 16 + q / 2 * 32 )) "$colour"
        echo $(( 256 + q % 2 * 128 )) $(( 176 + q / 2 * 128 )) "$colour"
    done
    echo 86 48 '#404040' 320 400 '#404040'
}

start "$work/example"
wait_shown "the first picture" $(tile_pixels 0)
tap space
wait_shown "the picture drawn again" $(tile_pixels 1)

tap s
for _ in $(seq 1 $tries); do [[ -s "$work/screenshot.bmp" ]] && break; sleep 0.1; done
[[ -s "$work/screenshot.bmp" ]] || fail "no screenshot.bmp saved"
size=$(identify -format '%wx%h' "$work/screenshot.bmp" 2>/dev/null)
[[ $size == 640x480 ]] || fail "the screenshot is $size, not 640x480"
differs=$(differing_pixel "$work/screenshot.bmp" $(tile_pixels 1))
[[ -z "$differs" ]] || fail "the screenshot differs from the window: $differs"

tap Escape
expect_clean_end
