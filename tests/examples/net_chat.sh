#!/usr/bin/env bash
# The net chat example: started without arguments it shows how to start it. A host and a player on
# 127.0.0.1, side by side on a display of the case's own: both list the two players, a line typed in each
# window shows in the other one, the host sees the player leave, and both end cleanly.
# usage: net_chat.sh <program>
set -uo pipefail
case_name=net_chat window_title='^Example: net chat$'
source "$(dirname "$0")/../e2e/lib.sh"

# Two windows of 512 x 384 side by side fit this display, so neither hides the other's pixels.
start_own_display
export DISPLAY=$own_display

# The example's layout: chat rows 14 pixels apart from y 28, each with a 6 x 6 marker at (8, row + 1)
# and its text from x 108 in cells of 8 pixels; the player list's rows from y 42, this player's own
# marked at (402, row + 1).
chat_area=392x308+0+24
own='#40C040' others='#F0D000' joined='#00C0C0' left='#F08000' problem='#E02020' white='#FFFFFF'

# Each program runs in a folder of its own, which is also its TMPDIR, so each has its own error log.
# as <role>: makes the role's program the one lib.sh's commands (tap, screenshot, expect_end) act on.
root=$work
as() {
    role=$1 work=$root/$1
    local pid_of=${1}_pid window_of=${1}_window
    pid=${!pid_of:-} window=${!window_of:-}
}
# start_as <role> <x> <arguments>...: starts the program as the role, its window moved to (x, 0).
start_as() {
    local x=$2
    mkdir -p "$root/$1"
    as "$1"
    shift 2
    start_with_arguments env TMPDIR="$work" "$program" "$@"
    printf -v "${role}_pid" %s "$pid"
    printf -v "${role}_window" %s "$window"
    xdotool windowmove --sync "$window" "$x" 0 2>/dev/null || fail "could not move the window to ($x, 0)"
}
# ends_cleanly: the role's program ends through the end path with code 0.
ends_cleanly() {
    expect_clean_end
    printf -v "${role}_pid" %s ""
}
end_both() {
    as host; end_program
    as player; end_program
}
trap 'end_both; stop_own_display; rm -rf "$root"' EXIT
program=$1

# A port no UDP socket here has taken yet.
free_port() {
    local used port
    used=$(ss -Huan 2>/dev/null | awk '{ sub(/.*:/, "", $4); print $4 }')
    for _ in $(seq 1 200); do
        port=$(( 20000 + RANDOM % 40000 ))
        grep -qx "$port" <<<"$used" || { echo "$port"; return; }
    done
    fail "no free UDP port found"
}

# type_line <text>: taps its keys, a blank as "space", then Enter. A key tapped twice within one frame
# reads as one, so the lines typed here repeat no character.
type_line() {
    local i key
    for (( i = 0; i < ${#1}; ++i )); do
        key=${1:i:1}
        [[ $key == ' ' ]] && key=space
        tap "$key"
    done
    tap Return
}

# row_of <picture> <marker colour>: the top of the one chat row whose marker has that colour.
row_of() {
    local x y w h
    read -r x y w h <<<"$(colour_box "$1" "$2" "$chat_area")" || return 1
    (( x == 8 && w == 6 && h == 6 )) || return 1
    echo $(( y - 1 ))
}
has_row() { row_of "$@" >/dev/null; }

# text_of <picture> <row top> <characters> <out>: that many cells of the row's text, as a picture.
text_of() {
    convert "$1" -alpha off -crop "$(( 8 * $3 ))x8+108+$2" +repage "$4" 2>/dev/null
}

# said <who> <hears> <text>: <who> types the text; its window shows it as its own line, with glyphs in
# every cell, and the window of <hears> shows a line from another player with the very same pixels.
said() {
    local row x y w h
    as "$1"
    type_line "$3"
    shot_until "$root/$1.png" has_row "$root/$1.png" "$own" || fail "$1: no line of its own after typing"
    row=$(row_of "$root/$1.png" "$own")
    read -r x y w h <<<"$(colour_box "$root/$1.png" "$white" "$(( 8 * ${#3} ))x8+108+$row")"
    (( w > 8 * (${#3} - 1) && w <= 8 * ${#3} )) || fail "$1: its own line is not \"$3\" (glyphs at $x $y $w $h)"
    text_of "$root/$1.png" "$row" "${#3}" "$root/said.png"

    as "$2"
    shot_until "$root/$2.png" has_row "$root/$2.png" "$others" || fail "$2: no line from $1"
    row=$(row_of "$root/$2.png" "$others")
    text_of "$root/$2.png" "$row" "${#3}" "$root/heard.png"
    local differing
    differing=$(compare -metric AE "$root/said.png" "$root/heard.png" null: 2>&1)
    [[ $differing == 0 ]] || fail "$2 shows another line than $1 typed ($differing pixels differ)"
}

# Without arguments: how to start it, in the window and on standard output.
start_as usage 0
shows_usage() { colour_box "$1" "$white" 300x10+8+8 >/dev/null; }
shot_until "$root/usage.png" shows_usage "$root/usage.png" || fail "no usage text in the window"
grep -q '^usage: example-net-chat --host PORT NAME$' "$work/out" || fail "no usage text on standard output"
tap Escape
ends_cleanly

# The host, on another port if the one chosen was taken meanwhile.
hosting() {
    # Its own entry heads the player list, or a red line says it could not host.
    [[ -z $(differing_pixel "$1" 402 44 "$own") ]] || has_row "$1" "$problem"
}
for attempt in 1 2 3; do
    port=$(free_port)
    start_as host 0 --host "$port" ALICE
    shot_until "$root/host.png" hosting "$root/host.png" || fail "the host neither hosts nor says why"
    has_row "$root/host.png" "$problem" || break
    tap Escape
    ends_cleanly
    (( attempt < 3 )) || fail "could not host on three free ports"
done

start_as player 512 --join 127.0.0.1 "$port" BOB

# lists_both <picture> <row of its own entry> <row of the other>: the player list holds the two players,
# this one's own entry marked, the other's not.
panel='#102040'
lists_both() {
    [[ -z $(differing_pixel "$1" 402 $(( $2 + 2 )) "$own" 402 $(( $3 + 2 )) "$panel") ]] &&
        colour_box "$1" "$white" "100x8+408+$2" >/dev/null && colour_box "$1" "$white" "100x8+408+$3" >/dev/null
}
as player
shot_until "$root/player.png" lists_both "$root/player.png" 56 42 || fail "the player does not list both players"
as host
shot_until "$root/host.png" lists_both "$root/host.png" 42 56 || fail "the host does not list both players"
shot_until "$root/host.png" has_row "$root/host.png" "$joined" || fail "the host shows no line for the join"

said host player "quick fox"
said player host "jumped"

# The player leaves: it ends cleanly, and the host shows it gone from the game and the list.
as player
tap Escape
ends_cleanly
as host
shot_until "$root/host.png" has_row "$root/host.png" "$left" || fail "the host shows no line for the leave"
gone() { ! colour_box "$1" "$white" 100x8+408+56 >/dev/null; }
shot_until "$root/host.png" gone "$root/host.png" || fail "the host still lists the player who left"
tap Escape
ends_cleanly
