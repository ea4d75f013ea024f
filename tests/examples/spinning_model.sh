#!/usr/bin/env bash
# The spinning-model example: the model it writes and loads shows its lit face colours where it stands,
# turns and breathes while the backdrop beside it stays as it was, and lies under the panel drawn after it,
# also when Up has brought it near enough to reach the panel; the model file it wrote is gone at the end.
# usage: spinning_model.sh <program>
set -uo pipefail
case_name=spinning_model window_title='^Example: spinning model$'
source "$(dirname "$0")/../e2e/lib.sh"

sky='#505860' ground='#383028' panel='#202020' white='#FFFFFF'
# Where the model can be at its first distance, and two strips of backdrop either side of it.
model_area=400x360+120+40
beside=(100x400+0+0 100x400+540+0)
above_panel=640x12+0+388 panel_area=640x80+0+400

# hue_counts <picture> <area>: how many pixels of the area are mostly red, mostly green and mostly blue (one
# channel at least 60 and the others at most half of it): the faces' colours at any shade the light gives.
hue_counts() {
    convert "$1" -alpha off -crop "$2" +repage -depth 8 txt:- 2>/dev/null | awk '
        NR > 1 {
            sub(/^[^(]*\(/, ""); split($0, c, /[,)]/)
            r = c[1] + 0; g = c[2] + 0; b = c[3] + 0
            if (r >= 60 && 2 * g <= r && 2 * b <= r) ++red
            else if (g >= 60 && 2 * r <= g && 2 * b <= g) ++green
            else if (b >= 60 && 2 * r <= b && 2 * g <= b) ++blue
        }
        END { print red + 0, green + 0, blue + 0 }'
}

# model_shown <picture>: the lit top (blue) and at least one lit side (red or green) in the model's area.
model_shown() {
    read -r red green blue <<<"$(hue_counts "$1" "$model_area")"
    (( blue >= 300 && red + green >= 1500 ))
}

# The backdrop and the panel's own colour where neither the model nor text can be.
backdrop_pixels=(5 5 "$sky" 634 5 "$sky" 5 395 "$ground" 634 395 "$ground"
                 8 404 "$panel" 320 404 "$panel" 320 470 "$panel" 632 476 "$panel")

start "$1"
shot_until "$work/first.png" model_shown "$work/first.png" ||
    fail "no lit model in $model_area (red, green, blue pixels: $(hue_counts "$work/first.png" "$model_area"))"
differs=$(differing_pixel "$work/first.png" "${backdrop_pixels[@]}")
[[ -z $differs ]] || fail "the backdrop or the panel: $differs"
colour_box "$work/first.png" "$white" "$panel_area" >/dev/null || fail "no text on the panel"
read -r red green blue <<<"$(hue_counts "$work/first.png" "$panel_area")"
(( red + green + blue == 0 )) || fail "model colours on the panel: $red, $green, $blue"

# changed <picture>: the model's area differs from the first picture's in many pixels, the strips beside it
# in none.
pixels_apart() { compare -metric AE "$work/first.png" "$1" -crop "$2" +repage null: 2>&1 | cut -d' ' -f1; }
changed() {
    local strip
    for strip in "${beside[@]}"; do
        (( $(pixels_apart "$1" "$strip") == 0 )) || { echo "the backdrop at $strip changed"; return 1; }
    done
    (( $(pixels_apart "$1" "$model_area") >= 500 ))
}
shot_until "$work/later.png" changed "$work/later.png" || fail "the model does not move"

# Held, Up brings the camera nearer until the model reaches down to the panel, which still lies over it.
reaches_panel() {
    read -r red green blue <<<"$(hue_counts "$1" "$above_panel")"
    (( red + green + blue >= 50 ))
}
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool keydown Up
shot_until "$work/near.png" reaches_panel "$work/near.png"
reached=$?
xdotool keyup Up
(( reached == 0 )) || fail "a held Up did not bring the model down to the panel"
read -r red green blue <<<"$(hue_counts "$work/near.png" "$panel_area")"
(( red + green + blue == 0 )) || fail "the model lies over the panel: $red, $green, $blue of its pixels there"
differs=$(differing_pixel "$work/near.png" 8 404 "$panel" 320 404 "$panel" 320 470 "$panel" 632 476 "$panel")
[[ -z $differs ]] || fail "the panel under the near model: $differs"
colour_box "$work/near.png" "$white" "$panel_area" >/dev/null || fail "no text on the panel by the near model"

tap Escape
expect_clean_end
[[ -z $(find "$work" -name 'example-spinning-model*') ]] || fail "the model file was left in the temporary folder"
