#!/usr/bin/env bash
# The settings and high scores example: a first run without files shows the defaults, takes a new colour
# and a new score and writes both files; a second run reads them back (and a name the player put in the
# settings) and adds a score below an equal one; a third run puts a table edited out of order in order, so
# that a new score pushes out the worst one.
# usage: settings_scores.sh <program>
set -uo pipefail
case_name=settings_scores
source "$(dirname "$0")/../e2e/lib.sh"
window_title="^Example: Settings and high scores$"

# The program runs from a copy in the scratch folder, so the files it keeps beside itself land there.
cp "$1" "$work/example" || fail "could not copy the program"

bar='#F0C000'
# table <backdrop> <score>...: the backdrop in a corner, and for each row the last pixel of its bar (one
# pixel per 5 points, from x 220) and the backdrop two pixels past it.
table() {
    local backdrop=$1 row=0 score end
    shift
    echo 4 4 "$backdrop"
    for score in "$@"; do
        end=$(( 220 + score / 5 - 1 ))
        echo $end $(( 108 + 40 * row )) "$bar" $(( end + 2 )) $(( 108 + 40 * row )) "$backdrop"
        row=$(( row + 1 ))
    done
}

# type_score <digits>: N, the digits, Enter, tapped as fast as xdotool goes. Two taps of one key within a
# frame read as one, so no digit follows its own kind.
type_score() {
    local key
    for key in n $(echo "$1" | grep -o .) Return; do tap "$key"; done
}

# lines_of <file>: its lines without their line ends, joined by spaces.
lines_of() { tr -d '\r' <"$1" | tr '\n' ' '; }

# play <run> <first table> <score> <table after it> <scores.txt at the end>: a run of the example on the
# second backdrop colour that shows the first table, takes the score and shows the second, then ends.
play() {
    rm -f "$work/ErrorLog.txt"  # the end report looked for is this run's
    start "$work/example"
    wait_shown "$1: the table at the start" $(table '#306018' $2)
    type_score "$3"
    wait_shown "$1: the table after $3" $(table '#306018' $4)
    tap Escape
    expect_clean_end
    [[ $(lines_of "$work/scores.txt") == "$5" ]] || fail "$1: scores.txt: $(lines_of "$work/scores.txt")"
}

# The first run: no files yet.
start "$work/example"
wait_shown "the default table" $(table '#183060' 500 400 300 200 100)
tap c
wait_shown "the next backdrop colour" $(table '#306018' 500 400 300 200 100)
type_score 750
wait_shown "the new best score" $(table '#306018' 750 500 400 300 200)
tap Escape
expect_clean_end

[[ $(lines_of "$work/scores.txt") == "750 PLAYER 500 NOBODY 400 NOBODY 300 NOBODY 200 NOBODY " ]] ||
    fail "scores.txt: $(lines_of "$work/scores.txt")"
settings=$(tr -d '\r' <"$work/settings.ini")
[[ $settings == *'[display]'*'backdrop=1'* && $settings == *'[player]'*'name=PLAYER'* ]] ||
    fail "settings.ini: $settings"

# The second run reads both files and adds a score below an equal one; the player has given a name meanwhile.
sed -i 's/^name=PLAYER/name=ADA/' "$work/settings.ini"
play "the second run" "750 500 400 300 200" 750 "750 750 500 400 300" \
    "750 PLAYER 750 ADA 500 NOBODY 400 NOBODY 300 NOBODY "
settings=$(tr -d '\r' <"$work/settings.ini")
[[ $settings == *'backdrop=1'* && $settings == *'name=ADA'* ]] || fail "settings.ini after the second run: $settings"

# The third run: the table edited by hand, the best below the worst and three entries missing; in order,
# the worst is the one a new score pushes out.
printf '100\r\nLOW\r\n900\r\nHIGH\r\n' >"$work/scores.txt"
play "the third run" "900 300 200 100 100" 150 "900 300 200 150 100" \
    "900 HIGH 300 NOBODY 200 NOBODY 150 ADA 100 LOW "
