# The shared part of the end-to-end cases: a real program in a real X window, driven with xdotool.
# Sourced by a case script, which sets case_name, and window_title (a pattern the program's window title
# matches) before it starts a program. Every case runs in a scratch folder of its own ($work, also TMPDIR,
# so the program's error log is $work/ErrorLog.txt).
[[ -n "${DISPLAY:-}" ]] || { echo "e2e: no DISPLAY"; exit 1; }

work=$(mktemp -d)
trap 'end_program; stop_own_display; rm -rf "$work"' EXIT
export TMPDIR=$work
# The game must hear no sound device and find its media beside it; the copy beside the build is used.

# How long a case waits for what must come (a start, a window, a line, the end): generous, so that a
# machine busy with other work only makes a case slower; a case that passes never waits the whole time.
patience=30
tries=$((patience * 10))

fail() { echo "FAIL [$case_name]: $*"; echo "--- stdout"; cat "$work/out" 2>/dev/null; echo "--- stderr"; cat "$work/err" 2>/dev/null; exit 1; }

start() { start_with_arguments "$1"; }

start_with_arguments() {
    # Emptied here: the started program's own redirection may come after the first look below, which would
    # then find the "Init OK" of the run before.
    : >"$work/out"
    : >"$work/err"
    "$@" >"$work/out" 2>"$work/err" &
    pid=$!
    for _ in $(seq 1 $tries); do
        grep -q '^Init OK$' "$work/out" 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || fail "the program ended before it started"
        sleep 0.1
    done
    grep -q '^Init OK$' "$work/out" || fail "no \"Init OK\" on standard output"
    # Both conditions: with either one, a second program would find the first one's window. Looked for
    # again for a while: a program that switches to full screen at once replaces its first window.
    window=""
    for _ in $(seq 1 $tries); do
        window=$(xdotool search --all --pid "$pid" --name "$window_title" 2>/dev/null | head -n 1)
        [[ -n "$window" ]] && break
        sleep 0.1
    done
    [[ -n "$window" ]] || fail "no window titled $window_title"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# A tap shorter than a frame: the program is held still while the key goes down and up, so the whole tap
# falls between two of its frames, however busy the machine.
tap() {
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    between_frames xdotool key "$1"
}

# Runs the command with the program stopped, so what it does reaches the program all at once.
between_frames() {
    kill -STOP "$pid" 2>/dev/null
    "$@"
    local result=$?
    kill -CONT "$pid" 2>/dev/null
    return $result
}

# Ends a program a failed case left running and waits for it: ending, it writes its log into the scratch
# folder, which must not come back after it is removed. A program stopped by between_frames takes the signal
# once it goes on.
end_program() {
    [[ -n "${pid:-}" ]] || return 0
    kill "$pid" 2>/dev/null
    kill -CONT "$pid" 2>/dev/null
    local state
    for _ in $(seq 1 $tries); do
        state=$(ps -o stat= -p "$pid") || break
        [[ $state == Z* ]] && break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
}

# Starts an X display of our own, with any further Xvfb arguments given; sets own_display. The server
# must not reset when its last client leaves (the look below is one): while it resets it refuses
# connections and compiles its keymap anew, which on a busy machine the program started next would meet.
start_own_display() {
    local n
    for n in $(seq 140 180); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset "$@" >/dev/null 2>&1 &
        own_xvfb=$! own_display=":$n"
        for _ in $(seq 1 $tries); do
            DISPLAY=$own_display xdpyinfo >/dev/null 2>&1 && return 0
            sleep 0.1
        done
        fail "Xvfb did not start on $own_display"
    done
    fail "no free X display number"
}

# Stops it outright. A server killed that way leaves its lock and socket behind, so they go too.
stop_own_display() {
    [[ -n "${own_xvfb:-}" ]] || return 0
    kill -9 "$own_xvfb" 2>/dev/null
    wait "$own_xvfb" 2>/dev/null
    rm -f "/tmp/.X${own_display#:}-lock" "/tmp/.X11-unix/X${own_display#:}"
    own_xvfb=""
}

# Waits for the line $1 on the program's standard output.
wait_line() {
    for _ in $(seq 1 $tries); do grep -q "^$1\$" "$work/out" && return 0; sleep 0.1; done
    return 1
}

# Waits up to $1 seconds for the program to end; sets status.
wait_end() {
    for _ in $(seq 1 $(( $1 * 10 ))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && return 1
    wait "$pid"
    status=$?
    pid=""
    return 0
}

# expect_end <exit status> <error code> [<line before> <current line>]: the program ends with the status
# and an end report giving the code and the lines, by default those of a program that traces no line
# (device and driver notes may come first; the end report is the last five lines).
expect_end() {
    wait_end "$patience" || fail "the program did not end"
    [[ $status -eq $1 ]] || fail "exit status $status, expected $1"
    local log
    log=$(cat "$work/ErrorLog.txt" 2>/dev/null)
    [[ "$log" == *$'-End On Line\r\n'"$2"$'\r\n'"${3:--1}"$'\r\n'"${4:-0}"$'\r\n0\r' ]] ||
        fail "end report: $(printf '%q' "$log")"
}

expect_clean_end() { expect_end 0 0; }

# The colour of one pixel of a picture file, as #RRGGBB.
pixel_at() {
    convert "$1" -alpha off -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n 1
}

# Saves what the game's window shows to $1.
screenshot() {
    import -window "$window" "$1" 2>/dev/null || fail "could not take a screenshot"
}

# colour_box <picture> <#RRGGBB> [<area WxH+X+Y>]: the smallest box holding every pixel of that colour
# (within the area), as "x y width height" in the picture's coordinates; fails when there is none.
colour_box() {
    local box area=${3:-} dx=0 dy=0
    [[ $area =~ \+([0-9]+)\+([0-9]+)$ ]] && dx=${BASH_REMATCH[1]} dy=${BASH_REMATCH[2]}
    box=$(convert "$1" -alpha off ${area:+-crop "$area" +repage} -fill black +opaque "$2" -fill white \
          -opaque "$2" -bordercolor black -border 1 -format '%@' info: 2>/dev/null)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && (( BASH_REMATCH[1] > 0 )) || return 1
    # The border put every pixel one place further.
    local x=$(( BASH_REMATCH[3] - 1 + dx )) y=$(( BASH_REMATCH[4] - 1 + dy ))
    echo "$x $y ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}

# shot_until <picture> <command> [<argument>...]: takes screenshots into the picture until the command
# succeeds on it; fails when it never does.
shot_until() {
    local picture=$1 end=$((SECONDS + patience))
    shift
    while (( SECONDS < end )); do
        screenshot "$picture"
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# The colours of pixels of a picture file, as #RRGGBB, one line each: pixels_at <picture> <x> <y> [<x> <y>]...
# One reading of the picture for them all, so a case can look at many pixels cheaply.
pixels_at() {
    local picture=$1 format=""
    shift
    while (( $# >= 2 )); do
        format+="#%[hex:p{$1,$2}]\n"
        shift 2
    done
    convert "$picture" -alpha off -depth 8 -format "$format" info: 2>/dev/null
}

# differing_pixel <picture> <x> <y> <#RRGGBB> [...]: says which of the pixels given first has another
# colour than its own; says nothing when every one has it.
differing_pixel() {
    local picture=$1 i
    shift
    local -a spec=("$@") places=() colours=()
    for (( i = 0; i + 2 < ${#spec[@]}; i += 3 )); do
        places+=("${spec[i]}" "${spec[i + 1]}")
        colours+=("${spec[i + 2]}")
    done
    (( ${#colours[@]} > 0 )) || { echo "no pixels given to look at"; return; }
    local -a got
    mapfile -t got < <(pixels_at "$picture" "${places[@]}")
    for (( i = 0; i < ${#colours[@]}; ++i )); do
        [[ "${got[i]:-}" == "${colours[i]}" ]] && continue
        echo "(${places[2 * i]}, ${places[2 * i + 1]}) is ${got[i]:-unreadable}, not ${colours[i]}"
        return
    done
}

# wait_shown <what> <x> <y> <#RRGGBB> [...]: screenshots until the window shows every colour given at its
# pixel (the last one stays as $work/shown.png); fails naming <what> when that does not come.
wait_shown() {
    local what=$1 differs=""
    shift
    for _ in $(seq 1 $(( patience * 4 ))); do
        screenshot "$work/shown.png"
        differs=$(differing_pixel "$work/shown.png" "$@")
        [[ -z "$differs" ]] && return 0
        sleep 0.25
    done
    fail "$what: $differs"
}
