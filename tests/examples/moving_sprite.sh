#!/usr/bin/env bash
# The moving-sprite example: each arrow key, tapped quicker than a frame, moves the ball one step; a key
# held long enough takes it to an edge of the window, where it stops.
# usage: moving_sprite.sh <program>
set -uo pipefail
case_name=moving_sprite window_title='^Example: Moving sprite$'
source "$(dirname "$0")/../e2e/lib.sh"

# The ball's yellow; its box is the whole disc.
yellow='#FFFF00'

# ball_at <picture>: sets bx and by, the top-left of the ball, and bw, the width of what shows of it.
ball_at() {
    local box
    box=$(colour_box "$1" "$yellow") || return 1
    read -r bx by bw _ <<<"$box"
}
# moved <picture>: the ball stands somewhere else than at (x, y).
moved() { ball_at "$1" && [[ "$bx $by" != "$x $y" ]]; }

start "$1"
shot_until "$work/shot.png" ball_at "$work/shot.png" || fail "no ball on the screen"
x=$bx y=$by
[[ "$x $y" == "304 224" ]] || fail "the ball starts at ($x, $y), not in the middle"
read -r _ _ w h <<<"$(colour_box "$work/shot.png" "$yellow")"
[[ "$w $h" == "32 32" ]] || fail "the ball is $w x $h, not 32 x 32"

# key, and the way it moves the ball.
for step in "Right 1 0" "Down 0 1" "Left -1 0" "Up 0 -1"; do
    read -r key sx sy <<<"$step"
    tap "$key"
    shot_until "$work/shot.png" moved "$work/shot.png" || fail "a tap of $key did not move the ball"
    dx=$(( bx - x )) dy=$(( by - y ))
    # The whole tap fell between two frames: one step of 4 pixels, the key's way.
    (( dx == 4 * sx && dy == 4 * sy )) || fail "a tap of $key moved the ball by ($dx, $dy)"
    x=$bx y=$by
done

# Held, Left and Right take the ball to the window's edges and no further. Past an edge the window would cut
# the ball, and its box would still touch the edge.
for held in "Left 0" "Right 608"; do
    read -r key edge <<<"$held"
    at_edge() { ball_at "$1" && (( bx == edge )); }
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool keydown "$key"
    shot_until "$work/shot.png" at_edge "$work/shot.png"
    reached=$?
    sleep 0.3
    screenshot "$work/shot.png"
    xdotool keyup "$key"
    (( reached == 0 )) || fail "a held $key did not take the ball to the edge"
    ball_at "$work/shot.png" && (( bx == edge && bw == 32 && by == y )) ||
        fail "a held $key took the ball past the edge: ${bw:-no} pixels of it show at ($bx, $by)"
done

tap Escape
expect_clean_end
