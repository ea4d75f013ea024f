#!/usr/bin/env bash
# The joystick example: on a machine without a joystick it says so in its own line and draws no axes, and
# it still ends cleanly on Escape; with one, the axes' tracks show.
# usage: joystick.sh <program>
set -uo pipefail
case_name=joystick window_title='^Example: Joystick$'
source "$(dirname "$0")/../e2e/lib.sh"

white='#FFFFFF' track='#505050'
message="No joystick found. Plug one in: it shows up here."

# The message's line at y 48 is as long as the message, in cells of 8.
says_none() {
    local x y w h
    read -r x y w h <<<"$(colour_box "$1" "$white" 640x12+0+46)" || return 1
    (( x >= 8 && x < 16 && w > 8 * (${#message} - 1) && w <= 8 * ${#message} ))
}
tracks_shown() { colour_box "$1" "$track" >/dev/null; }

start "$1"
if compgen -G '/dev/input/js*' >/dev/null; then
    shot_until "$work/shot.png" tracks_shown "$work/shot.png" ||
        fail "this machine has a joystick, but no axes show"
else
    shot_until "$work/shot.png" says_none "$work/shot.png" || fail "no line saying that no joystick was found"
    tracks_shown "$work/shot.png" && fail "axes are drawn without a joystick"
fi
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the example did not keep running"

tap Escape
expect_clean_end
