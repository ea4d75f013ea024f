#!/usr/bin/env bash
# The mouse-collision example: the ball follows the pointer, and the ring is red exactly while their
# pixels touch; a ball in the ring's hole or by a corner of its picture overlaps the box only.
# usage: mouse_collision.sh <program>
set -uo pipefail
case_name=mouse_collision window_title='^Example: Mouse collision$'
source "$(dirname "$0")/../e2e/lib.sh"

yellow='#FFFF00' blue='#4080C0' red='#E02020'
# The ring lies about (320, 240), radii 60 and 35; the ball's radius is 12. (273, 240) is a ring pixel no
# place of the ball below covers.
ring_x=273 ring_y=240

# ball_at <picture> <x> <y>: the ball is drawn about (x, y).
ball_at() {
    local box
    box=$(colour_box "$1" "$yellow") && [[ $box == "$(( $2 - 12 )) $(( $3 - 12 )) 24 24" ]]
}

start "$1"
# pointer place, the ring's colour there, and why.
while read -r x y colour why; do
    xdotool mousemove --window "$window" "$x" "$y"
    shot_until "$work/shot.png" ball_at "$work/shot.png" "$x" "$y" ||
        fail "the ball did not follow the pointer to ($x, $y)"
    shown=$(pixel_at "$work/shot.png" $ring_x $ring_y)
    [[ $shown == "${!colour}" ]] || fail "ball at ($x, $y), $why: the ring is $shown, not $colour"
done <<'CASES'
100 100 blue apart
367 240 red on the ring
320 240 blue in the hole
266 186 blue by the corner of the ring's box
355 240 red on the hole's edge
600 400 blue apart again
CASES

tap Escape
expect_clean_end
