#!/usr/bin/env bash
# The path finding example: a click on a cell shows a path from the start to it that is a chain of
# neighbouring cells, crosses no wall and is as short as a search of the shown grid finds; a cell walled
# off shows no path.
# usage: path_finding.sh <program>
set -uo pipefail
case_name=path_finding
source "$(dirname "$0")/../e2e/lib.sh"
window_title="^Example: Path finding$"

columns=20 rows=15 cell=32
start_x=1 start_y=1

# read_grid <picture>: the letter of every cell, row by row, into grid: W wall, F floor, P path, S start,
# G goal, ? anything else. Each cell is read at its middle.
read_grid() {
    local -a places colours
    local x y i
    for (( y = 0; y < rows; ++y )); do
        for (( x = 0; x < columns; ++x )); do places+=($(( x * cell + 16 )) $(( y * cell + 16 ))); done
    done
    mapfile -t colours < <(pixels_at "$1" "${places[@]}")
    grid=()
    for (( i = 0; i < columns * rows; ++i )); do
        case ${colours[i]:-} in
            '#203050') grid+=(W) ;;
            '#E0E0E0') grid+=(F) ;;
            '#F0C000') grid+=(P) ;;
            '#30B030') grid+=(S) ;;
            '#E03030') grid+=(G) ;;
            *) grid+=('?') ;;
        esac
    done
}

# The neighbours of cell i on the grid, as indices.
neighbours() {
    local x=$(( $1 % columns )) y=$(( $1 / columns ))
    (( x > 0 )) && echo $(( $1 - 1 ))
    (( x + 1 < columns )) && echo $(( $1 + 1 ))
    (( y > 0 )) && echo $(( $1 - columns ))
    (( y + 1 < rows )) && echo $(( $1 + columns ))
}

# Fewest steps from the start to every cell that is no wall in `walls`, by a breadth-first search: steps.
shortest_steps() {
    local -a queue=($(( start_y * columns + start_x )))
    local head=0 i n
    steps=()
    steps[queue[0]]=0
    while (( head < ${#queue[@]} )); do
        i=${queue[head]}
        head=$(( head + 1 ))
        for n in $(neighbours "$i"); do
            [[ ${walls[n]} == W || -n "${steps[n]:-}" ]] && continue
            steps[n]=$(( steps[i] + 1 ))
            queue+=("$n")
        done
    done
}

# click <x> <y>: a left click on the middle of a cell, shorter than a frame.
click() {
    xdotool mousemove --window "$window" --sync $(( $1 * cell + 16 )) $(( $2 * cell + 16 )) &&
        between_frames xdotool click 1 || fail "could not click on cell ($1, $2)"
}

# expect_path <x> <y>: the screen shows a path to the goal cell (x, y).
expect_path() {
    local goal=$(( $2 * columns + $1 )) i n on=0 walked=1 at previous next
    wait_shown "the goal ($1, $2)" $(( $1 * cell + 16 )) $(( $2 * cell + 16 )) '#E03030'
    read_grid "$work/shown.png"
    for (( i = 0; i < columns * rows; ++i )); do
        [[ ${walls[i]} == W && ${grid[i]} != W ]] && fail "goal ($1, $2): wall cell $i shows ${grid[i]}"
        [[ ${walls[i]} != W && ${grid[i]} == W ]] && fail "goal ($1, $2): floor cell $i shows a wall"
        [[ ${grid[i]} == [PSG] ]] && on=$(( on + 1 ))
        [[ ${grid[i]} == G && $i -ne $goal ]] && fail "goal ($1, $2): another goal at cell $i"
        [[ ${grid[i]} == '?' ]] && fail "goal ($1, $2): cell $i shows an unknown colour"
    done
    # Walk from the start to the goal along the one way on: every path cell has exactly two neighbours on
    # the path, so the walk covers it all without a choice.
    at=$(( start_y * columns + start_x )) previous=-1
    while (( at != goal )); do
        next=()
        for n in $(neighbours "$at"); do
            [[ $n -ne $previous && ${grid[n]} == [PG] ]] && next+=("$n")
        done
        [[ ${#next[@]} -eq 1 ]] || fail "goal ($1, $2): ${#next[@]} ways on from cell $at"
        previous=$at at=${next[0]} walked=$(( walked + 1 ))
    done
    [[ $walked -eq $on ]] || fail "goal ($1, $2): $on cells shown, $walked of them on the way"
    [[ $walked -eq $(( steps[goal] + 1 )) ]] ||
        fail "goal ($1, $2): a path of $walked cells, the shortest has $(( steps[goal] + 1 ))"
}

start "$1"
wait_shown "the grid" $(( start_x * cell + 16 )) $(( start_y * cell + 16 )) '#30B030' 16 16 '#203050'
read_grid "$work/shown.png"
walls=("${grid[@]}")
[[ " ${walls[*]} " == *' P '* || " ${walls[*]} " == *' G '* || " ${walls[*]} " == *' ? '* ]] &&
    fail "a path before any click: ${walls[*]}"
shortest_steps

click 2 12
expect_path 2 12
click 9 1
expect_path 9 1
# A search led by the distance to the goal alone takes a long way round to this one.
click 9 10
expect_path 9 10

# A cell walled in: no path, and the one before is gone.
[[ -z "${steps[12 * columns + 8]:-}" && ${walls[12 * columns + 8]} == F ]] || fail "cell (8, 12) is no walled-in floor"
click 8 12
# The last goal's cell, (9, 10), turns back to floor once the click is seen.
wait_shown "the path gone" $(( 9 * cell + 16 )) $(( 10 * cell + 16 )) '#E0E0E0' \
    $(( 8 * cell + 16 )) $(( 12 * cell + 16 )) '#E0E0E0'
read_grid "$work/shown.png"
[[ " ${grid[*]} " == *' P '* || " ${grid[*]} " == *' G '* ]] && fail "a path shown to a walled-in cell"

tap Escape
expect_clean_end
