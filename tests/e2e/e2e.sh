#!/usr/bin/env bash
# End-to-end cases: a real program in a real X window, driven with xdotool.
# usage: e2e.sh <case> <zephyrine> <escape-off program> <x-close-window> <screen-mode program>
#               <typed-text program> <wait-key program> <input-number program> <mouse-clicks program>
#               <movie program> <x-silent-window-manager>
set -uo pipefail
case_name=$1 game=$2 escape_off=$3 close_window=$4 screen_mode=$5 typed_text=$6 wait_key=${7:-}
input_number=${8:-} mouse_clicks=${9:-} movie=${10:-} silent_window_manager=${11:-}

source "$(dirname "$0")/lib.sh"
window_title=^Zephyrine

# Moves to an X display of our own whose window manager shows no window (x-silent-window-manager, given
# the arguments); sets wm.
own_silent_window_manager() {
    start_own_display
    export DISPLAY=$own_display
    "$silent_window_manager" "$@" >"$work/wm" 2>&1 &
    wm=$!
    for _ in $(seq 1 $tries); do grep -q '^holding$' "$work/wm" && break; sleep 0.1; done
    grep -q '^holding$' "$work/wm" || fail "the silent window manager did not start: $(cat "$work/wm")"
}

# Moves to an X display of our own whose keyboard has a German layout by default, leaving the shared
# display's layout alone. The layout comes from a private copy of the keyboard files in which the default
# (US) symbols are the German ones: the server compiles its default keymap from them.
own_german_display() {
    local xkb=$work/xkb
    cp -rs /usr/share/X11/xkb "$xkb" && ln -sf /usr/share/X11/xkb/symbols/de "$xkb/symbols/us" ||
        fail "could not prepare the keyboard files"
    start_own_display -xkbdir "$xkb"
    export DISPLAY=$own_display
    [[ $(xkbcomp -w 0 -xkb "$DISPLAY" - 2>/dev/null) == *adiaeresis* ]] || fail "no German layout on $DISPLAY"
}

# expect_typed "<bytes>" <key>...: the typed-text program, given the keys as quick taps, reports exactly
# those bytes and ends cleanly on Escape.
expect_typed() {
    local expected=$1 key typed
    shift
    start "$typed_text"
    for key in "$@"; do
        tap "$key"
        sleep 0.2
    done
    tap Escape
    expect_clean_end
    typed=$(grep '^typed ' "$work/out" | sed 's/^typed //' | tr '\n' ' ')
    [[ "$typed" == "$expected " ]] || fail "typed: $typed"
}

# Starts the movie program on a looping clip and lets the movie play for a moment.
start_movie() {
    ffmpeg -nostdin -loglevel error -f lavfi -i color=c=blue:s=160x120:r=10:d=0.5 -c:v mpeg4 "$work/loop.avi" ||
        fail "could not make the clip"
    start_with_arguments "$movie" "$work/loop.avi"
    wait_line "movie starting" || fail "the movie did not start"
    sleep 1
    grep -q '^movie returned' "$work/out" && fail "the looping movie returned by itself"
}

# The game ends in its frame presentation, the statement on line 364.
expect_game_end() { expect_end 0 0 363 364; }

# The game's media and level files as the build made them, to compare the screen with.
media=${ZEPHYRINE_MEDIA_DIR:-}
levels=${ZEPHYRINE_LEVELS_DIR:-}

# shows_game <screenshot>: every brick of level 1 at its file position, the bat at its start and the two
# numbers on the panel.
shows_game() {
    local shot=$1 bx by colour picture n=0
    local -a numbers
    mapfile -t numbers <"$levels/level1"
    local -a names=(blue green purple red yellow)
    for (( i = 0; i + 2 < ${#numbers[@]}; i += 3 )); do
        bx=${numbers[i]} by=${numbers[i + 1]} colour=${numbers[i + 2]}
        picture=$media/${names[colour - 1]}48.png
        [[ $(pixel_at "$shot" $(( bx + 24 )) $(( by + 8 ))) == "$(pixel_at "$picture" 24 8)" ]] ||
            fail "no ${names[colour - 1]} brick at ($bx, $by)"
        n=$(( n + 1 ))
    done
    (( n > 0 )) || fail "level 1 has no bricks to look for"
    # The bat starts at x 320; any of its three pictures may be showing.
    local bat
    bat=$(pixel_at "$shot" $(( 320 + 48 )) $(( 560 + 8 )))
    [[ $bat == "$(pixel_at "$media/bat1.png" 48 8)" || $bat == "$(pixel_at "$media/bat2.png" 48 8)" ||
       $bat == "$(pixel_at "$media/bat3.png" 48 8)" ]] || fail "no bat at (320, 560)"
    # Where the numbers are printed the screen differs from the backdrop.
    local y
    for y in 350 520; do
        convert "$shot" -alpha off -crop "40x16+700+$y" +repage "$work/shown.png"
        convert "$media/frame.png" -alpha off -crop "40x16+700+$y" +repage "$work/backdrop.png"
        local changed
        changed=$(compare -metric AE "$work/shown.png" "$work/backdrop.png" null: 2>&1)
        (( ${changed%% *} > 10 )) || fail "no number printed at (700, $y)"
    done
}

# Copies the game alone into a folder of its own, with the files given; sets lone_game.
lone_copy() {
    mkdir -p "$work/lone"
    cp "$game" "$work/lone/zephyrine"
    [[ $# -gt 0 ]] && cp "$@" "$work/lone/"
    lone_game=$work/lone/zephyrine
}

case $case_name in
    init)
        start "$game"
        sleep 1
        kill -0 "$pid" 2>/dev/null || fail "the game did not keep running"
        tap Escape
        expect_game_end
        ;;
    escape)
        start "$game"
        tap Escape
        expect_game_end
        ;;
    escape_taps)
        # A tap is over within one frame; every one of them must end the game.
        for run in $(seq 1 10); do
            rm -f "$work/ErrorLog.txt"
            start "$game"
            tap Escape
            expect_game_end
            echo "run $run ended"
        done
        ;;
    alt_f4)
        start "$game"
        tap alt+F4
        expect_game_end
        ;;
    close)
        start "$game"
        "$close_window" "$window" || fail "could not ask the window to close"
        # Closing records no error: the error line stays 0, the current line is the frame presentation's.
        expect_end 0 0 -1 364
        ;;
    hangup)
        # The terminal goes away: the game ends as if its window were closed.
        start "$game"
        kill -HUP "$pid"
        expect_end 0 0 -1 364
        ;;
    escape_off)
        start "$escape_off"
        tap Escape
        sleep 1
        kill -0 "$pid" 2>/dev/null || fail "Escape ended the program although it was switched off"
        tap alt+F4
        expect_clean_end
        ;;
    typed_text_de)
        # Keys are named by the characters they type on the German layout: Z and Y trade places, and the
        # umlaut and sharp s keys type Latin-1 bytes.
        own_german_display
        expect_typed "122 121 228 223" z y adiaeresis ssharp
        ;;
    typed_text_shifted)
        # Typed characters follow the modifiers of their key press, as the layout types them: Shift+1 is
        # "!", Shift+a "A", Shift+minus "_".
        expect_typed "33 65 95" shift+1 shift+a shift+minus
        ;;
    no_display)
        # No display at all: one clear line on standard error and a failure status, never a hang, and
        # never a game running unseen on a driver that shows nothing. Left to choose, and with x11 named.
        for driver in "" x11; do
            rm -f "$work/ErrorLog.txt"
            env -u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY=korvane-none XDG_RUNTIME_DIR="$work" \
                ${driver:+SDL_VIDEODRIVER=$driver} \
                timeout 20 "$game" >"$work/out" 2>"$work/err"
            status=$?
            [[ $status -eq 1 ]] || fail "driver '$driver': exit status $status, expected 1"
            [[ $(wc -l <"$work/err") -eq 1 ]] || fail "driver '$driver': expected one line on standard error"
            grep -q 'window' "$work/err" || fail "driver '$driver': the message does not name the window"
            grep -q 'Init OK' "$work/out" && fail "driver '$driver': \"Init OK\" printed although the start failed"
            # The end report says the start failed: error code 1.
            log=$(cat "$work/ErrorLog.txt" 2>/dev/null)
            [[ "$log" == *$'-End On Line\r\n1\r\n-1\r\n0\r\n0\r' ]] ||
                fail "driver '$driver': end report: $(printf '%q' "$log")"
        done
        ;;
    screen_mode)
        # Sizes the display or GL cannot take are refused and the mode stays; a size it can take is set.
        start_with_arguments "$screen_mode" 40000 40000 0 -5 100 0 1024 768 0
        for _ in $(seq 1 $tries); do [[ $(grep -c '^mode' "$work/out") -ge 3 ]] && break; sleep 0.1; done
        [[ "$(grep '^mode' "$work/out" | tr '\n' ,)" == "mode 800 600,mode 800 600,mode 1024 768," ]] ||
            fail "modes: $(grep '^mode' "$work/out" | tr '\n' ,)"
        tap Escape
        expect_clean_end
        ;;
    screen_mode_icon)
        # The window made for full screen shows the icon set before the switch. The desktop's own size is
        # the one full-screen mode every display has.
        size=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
        convert -size 16x16 xc:'#123456' "$work/icon.png" || fail "could not make the icon"
        start_with_arguments "$screen_mode" icon "$work/icon.png" $size 1
        for _ in $(seq 1 $tries); do grep -q '^mode' "$work/out" && break; sleep 0.1; done
        grep -qx 'icon 1' "$work/out" || fail "the icon was not taken"
        [[ "$(grep '^mode' "$work/out")" == "mode $size" ]] || fail "modes: $(grep '^mode' "$work/out")"
        ! grep -q 'No Fullscreen Mode' "$work/ErrorLog.txt" || fail "no full screen"
        window=$(xdotool search --pid "$pid" --name '^Zephyrine' 2>/dev/null | head -n 1)
        shown=$(xprop -id "$window" -f _NET_WM_ICON 32c ' = $0+\n' _NET_WM_ICON)
        tap Escape
        expect_clean_end
        # Width, height, and 0xFF123456 for each pixel.
        [[ "$shown" == "_NET_WM_ICON(CARDINAL) = 16, 16, 4279383126, "* ]] || fail "icon: ${shown:0:80}"
        ;;
    x_error)
        # A protocol error the display reports ends the program through the end path, with code 2.
        "$screen_mode" x-error >"$work/out" 2>"$work/err" &
        pid=$!
        expect_end 1 2
        grep -q 'X error' "$work/err" || fail "the error is not named on standard error"
        ;;
    display_lost)
        # The display server goes away under the running game: the end path still runs, with code 2.
        start_own_display
        DISPLAY=$own_display "$game" >"$work/out" 2>"$work/err" &
        pid=$!
        for _ in $(seq 1 $tries); do grep -q '^Init OK$' "$work/out" 2>/dev/null && break; sleep 0.1; done
        grep -q '^Init OK$' "$work/out" || fail "no \"Init OK\" on standard output"
        # Into the frame loop first: the loss is noticed where the frame presentation reads the display.
        sleep 1
        stop_own_display
        expect_end 1 2 363 364
        grep -q 'connection to the X display was lost' "$work/err" || fail "the loss is not named"
        ;;
    wait_key)
        # A wait for a key goes on until a key is typed, and Escape during a wait ends the program.
        start "$wait_key"
        wait_line "waiting 1" || fail "the program did not start waiting"
        sleep 0.5
        grep -q '^returned' "$work/out" && fail "the wait returned without a key"
        tap a
        wait_line "returned 1" || fail "the wait did not return after a typed key"
        wait_line "waiting 2" || fail "the program did not wait again"
        sleep 0.2
        tap Escape
        expect_clean_end
        grep -q '^returned 2' "$work/out" && fail "Escape ended the wait instead of the program"
        ;;
    input_number)
        # A number typed on the game screen with a correction: 42.7, BackSpace, 5 reads as 42.5.
        start "$input_number"
        wait_line "typing 1" || fail "the program did not start asking"
        for key in 4 2 period 7 BackSpace 5 Return; do
            tap "$key"
            sleep 0.2
        done
        wait_line "number 42.5" || fail "the typed number was not read as 42.5"
        wait_line "typing 2" || fail "the program did not ask again"
        # Typed fast, several keys between two frames: they keep their order.
        xdotool windowfocus --sync "$window" 2>/dev/null || true
        xdotool type --delay 5 -- "-3.25"
        xdotool key Return
        wait_line "number -3.25" || fail "fast typing was not read as -3.25: $(grep '^number' "$work/out" | tail -n 1)"
        wait_line "typing 3" || fail "the program did not ask a third time"
        tap Escape
        expect_clean_end
        ;;
    input_number_escape)
        # Escape while a number is being typed ends the program through the end path.
        start "$input_number"
        wait_line "typing 1" || fail "the program did not start asking"
        tap 1
        sleep 0.2
        tap Escape
        expect_clean_end
        grep -q '^number' "$work/out" && fail "Escape ended the typing instead of the program"
        ;;
    mouse_clicks)
        # With the pointer hidden, a click over within a frame reads as down in exactly one frame; a held
        # button reads as down in every frame it is held.
        start "$mouse_clicks"
        wait_line "reading" || fail "the program did not start reading the mouse"
        sleep 0.3
        xdotool click 1
        sleep 0.5
        clicks=$(grep -c '^left$' "$work/out")
        [[ $clicks -eq 1 ]] || fail "a quick click read as down in $clicks frames"
        xdotool mousedown 1
        sleep 0.5
        xdotool mouseup 1
        sleep 0.3
        held=$(( $(grep -c '^left$' "$work/out") - 1 ))
        (( held >= 15 )) || fail "a button held for half a second read as down in only $held frames"
        tap Escape
        expect_clean_end
        ;;
    movie_close)
        # Closing the window during a movie ends the program through the end path.
        start_movie
        "$close_window" "$window" || fail "could not ask the window to close"
        expect_clean_end
        grep -q '^movie returned' "$work/out" && fail "the movie returned instead of the program ending"
        ;;
    movie_escape)
        # Escape ends the movie, and the frame after it ends the program.
        start_movie
        tap Escape
        expect_clean_end
        grep -q '^movie returned 0$' "$work/out" || fail "the movie did not end on Escape"
        ;;
    game_screen)
        # The game as built, and a copy alone in an empty folder: it carries its own media and levels.
        lone_copy
        for program in "$game" "$lone_game"; do
            start "$program"
            sleep 1.5
            screenshot "$work/shot.png"
            shows_game "$work/shot.png"
            tap Escape
            expect_game_end
        done
        ;;
    game_mouse)
        # The bat follows the mouse: far to the left it stops at the wall, far to the right at the other.
        start "$game"
        sleep 1
        xdotool mousemove_relative -- -400 0
        sleep 0.5
        screenshot "$work/left.png"
        xdotool mousemove_relative -- 600 0
        sleep 0.5
        screenshot "$work/right.png"
        tap Escape
        expect_game_end
        # Row 568 crosses the bat's middle.
        backdrop_at() { pixel_at "$media/frame.png" "$1" 568; }
        [[ $(pixel_at "$work/left.png" 64 568) != "$(backdrop_at 64)" ]] || fail "the bat did not reach the left wall"
        [[ $(pixel_at "$work/left.png" 368 568) == "$(backdrop_at 368)" ]] || fail "the bat stayed in the middle"
        [[ $(pixel_at "$work/right.png" 544 568) != "$(backdrop_at 544)" ]] || fail "the bat did not reach the right wall"
        [[ $(pixel_at "$work/right.png" 64 568) == "$(backdrop_at 64)" ]] || fail "the bat stayed at the left"
        ;;
    game_icon)
        # The window shows the game's icon, which the program carries inside it: a copy alone in an empty
        # folder shows it too. The desktop's property holds width, height, then one ARGB value per pixel.
        lone_copy
        start "$lone_game"
        xprop -id "$window" -f _NET_WM_ICON 32c ' = $0+\n' _NET_WM_ICON | sed 's/^[^=]*= //; s/, /\n/g' \
            >"$work/shown"
        tap Escape
        expect_game_end
        { echo 128; echo 128; convert "$media/zephyrine.png" -depth 8 rgba:- | od -An -v -tu1 -w4 |
            awk '{ printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }'; } >"$work/expected"
        [[ $(wc -l <"$work/expected") -eq $((2 + 128 * 128)) ]] || fail "could not read the icon file"
        cmp -s "$work/shown" "$work/expected" ||
            fail "the window's icon is not the game's: $(head -c 80 "$work/shown")"
        ;;
    game_bad_level)
        # A level file beside the program wins over the one inside it; a brick outside the grid ends the
        # game with the index error, naming the statement that stores the brick's x.
        printf '600\r\n32\r\n1\r\n' >"$work/level1"
        lone_copy "$work/level1"
        "$lone_game" >"$work/out" 2>"$work/err" &
        pid=$!
        expect_end 0 9 113 114
        ;;
    game_no_sound)
        # A machine without sound (no sound card here): no audio library speaks on the console, the log says
        # once that sound is off, and the game plays on silently. Also when a sound server's socket is left
        # over from a server that is gone, and with SDL_AUDIODRIVER set but empty, which SDL reads as "try
        # every driver".
        mkdir -p "$work/run" "$work/stale/pulse"
        for socket in "$work/stale/pulse/native" "$work/stale/pipewire-0"; do
            perl -MSocket -e 'socket(S, PF_UNIX, SOCK_STREAM, 0) &&
                bind(S, pack_sockaddr_un($ARGV[0])) or die "$!\n"' "$socket" ||
                fail "could not leave a socket file at $socket"
        done
        for setup in "no server:$work/run:-u SDL_AUDIODRIVER" "dead servers:$work/stale:-u SDL_AUDIODRIVER" \
            "an empty SDL_AUDIODRIVER:$work/stale:SDL_AUDIODRIVER="; do
            IFS=: read -r what runtime driver <<<"$setup"
            # shellcheck disable=SC2086 # the driver setting is one env argument, or -u and its name
            start_with_arguments env -u PULSE_SERVER -u PIPEWIRE_REMOTE $driver XDG_RUNTIME_DIR="$runtime" \
                "$game"
            sleep 1.5
            screenshot "$work/shot.png"
            shows_game "$work/shot.png"
            tap Escape
            expect_game_end
            noise=$(grep -Ei 'alsa|jack|pulse|pipewire' "$work/err") &&
                fail "$what: audio libraries on the console: $noise"
            if compgen -G '/dev/snd/pcmC*D*p' >/dev/null; then
                echo "$what: this machine has a sound card: the game may play on it, so sound need not be off"
            else
                [[ $(grep -c $'^No sound device: sound is off\r$' "$work/ErrorLog.txt") == 1 ]] ||
                    fail "$what: the log does not say once that sound is off: $(cat "$work/ErrorLog.txt")"
            fi
        done
        ;;
    focus_left)
        # Two copies: the focus stays where it is given, the copy without it pauses and says so in its
        # title, and a paused copy still ends through the end path.
        start "$game"
        first=$window first_pid=$pid
        start "$game"
        second=$window second_pid=$pid
        xdotool windowfocus --sync "$first" 2>/dev/null || fail "could not give the first copy the focus"
        for _ in $(seq 1 20); do
            [[ $(xdotool getwindowfocus) == "$first" ]] || fail "the focus went to $(xdotool getwindowfocus)"
            sleep 0.1
        done
        [[ $(xdotool getwindowname "$second") == "Zephyrine <pause>" ]] ||
            fail "the copy without the focus is titled \"$(xdotool getwindowname "$second")\""
        [[ $(xdotool getwindowname "$first") == "Zephyrine" ]] ||
            fail "the copy with the focus is titled \"$(xdotool getwindowname "$first")\""
        # The focus moved on: the other one pauses, this one runs again.
        xdotool windowfocus --sync "$second" 2>/dev/null || fail "could not give the second copy the focus"
        # A paused copy looks at its window only every 100 ms.
        for _ in $(seq 1 $tries); do
            [[ $(xdotool getwindowname "$first") == "Zephyrine <pause>" &&
               $(xdotool getwindowname "$second") == "Zephyrine" ]] && break
            sleep 0.1
        done
        [[ $(xdotool getwindowname "$first") == "Zephyrine <pause>" ]] || fail "the first copy did not pause"
        [[ $(xdotool getwindowname "$second") == "Zephyrine" ]] || fail "the second copy is still paused"
        pid=$first_pid
        kill -TERM "$pid"
        expect_end 0 0 -1 364
        rm -f "$work/ErrorLog.txt"
        pid=$second_pid window=$second
        tap Escape
        expect_game_end
        ;;
    silent_window_manager)
        # A window manager that never answers a map request: each show is given up after a short wait,
        # the game starts and runs, and a termination request still ends it through the end path.
        own_silent_window_manager
        "$game" >"$work/out" 2>"$work/err" &
        pid=$!
        # As long as start allows: a start that waited for the manager would never get there.
        for _ in $(seq 1 $tries); do grep -q '^Init OK$' "$work/out" && break; sleep 0.1; done
        grep -q '^Init OK$' "$work/out" || fail "the game did not start within $patience seconds"
        sleep 0.5
        kill -0 "$pid" 2>/dev/null || fail "the game did not keep running"
        kill -TERM "$pid"
        expect_end 0 0 -1 364
        kill "$wm" 2>/dev/null
        ;;
    window_never_viewable)
        # The window is mapped but never viewable, as on another desktop: switching to full screen and
        # back (each a change of the window's border) still comes to an end.
        own_silent_window_manager frames
        "$screen_mode" 1024 768 1 800 600 0 >"$work/out" 2>"$work/err" &
        pid=$!
        for _ in $(seq 1 $tries); do [[ $(grep -c '^mode' "$work/out") -ge 2 ]] && break; sleep 0.1; done
        [[ "$(grep '^mode' "$work/out" | tr '\n' ,)" == "mode 1024 768,mode 800 600," ]] ||
            fail "modes: $(grep '^mode' "$work/out" | tr '\n' ,)"
        kill -TERM "$pid"
        expect_clean_end
        kill "$wm" 2>/dev/null
        ;;
    *)
        fail "unknown case"
        ;;
esac
echo "PASS [$case_name]"
