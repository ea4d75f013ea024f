#!/usr/bin/env bash
# The packed archive example: the program copied alone into an empty folder shows the picture packed into
# it at build time.
# usage: packed_archive.sh <program>
set -uo pipefail
case_name=packed_archive
source "$(dirname "$0")/../e2e/lib.sh"
window_title="^Example: Packed archive$"

mkdir "$work/alone" && cp "$1" "$work/alone/example" || fail "could not copy the program"

# The 32 × 32 picture in squares of 8, drawn eight times its size at (192, 112): the middle of each square.
squares=()
for j in 0 1 2 3; do
    for i in 0 1 2 3; do
        (( (i + j) % 2 == 0 )) && colour='#F08020' || colour='#208080'
        squares+=($(( 192 + 64 * i + 32 )) $(( 112 + 64 * j + 32 )) "$colour")
    done
done

start "$work/alone/example"
wait_shown "the packed picture" "${squares[@]}"
# The archive is read where it is: nothing is unpacked beside the program.
[[ $(ls -A "$work/alone") == example ]] || fail "files beside the program: $(ls -A "$work/alone" | tr '\n' ' ')"
tap Escape
expect_clean_end
