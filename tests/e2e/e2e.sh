#!/usr/bin/env bash
# End-to-end cases: a real program in a real X window, driven with xdotool.
# usage: e2e.sh <case> <zephyrine> <escape-off program> <x-close-window>
set -uo pipefail
case_name=$1 game=$2 escape_off=$3 close_window=$4

[[ -n "${DISPLAY:-}" ]] || { echo "e2e: no DISPLAY"; exit 1; }

work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null; rm -rf "$work"' EXIT
export TMPDIR=$work
# The game must hear no sound device and find its media beside it; the copy beside the build is used.

fail() { echo "FAIL [$case_name]: $*"; echo "--- stdout"; cat "$work/out" 2>/dev/null; echo "--- stderr"; cat "$work/err" 2>/dev/null; exit 1; }

start() {
    "$1" >"$work/out" 2>"$work/err" &
    pid=$!
    for _ in $(seq 1 150); do
        grep -q '^Init OK$' "$work/out" 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || fail "the program ended before it started"
        sleep 0.1
    done
    grep -q '^Init OK$' "$work/out" || fail "no \"Init OK\" on standard output"
    window=$(xdotool search --pid "$pid" --name '^Zephyrine' 2>/dev/null | head -n 1)
    [[ -n "$window" ]] || fail "no window titled Zephyrine"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# A key held for a few frames, as a player presses it.
press() {
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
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

expect_clean_end() {
    wait_end 5 || fail "the program did not end"
    [[ $status -eq 0 ]] || fail "exit status $status"
    local log
    log=$(cat "$work/ErrorLog.txt" 2>/dev/null)
    # Device and driver notes may come first; the end report is the last five lines.
    [[ "$log" == *$'-End On Line\r\n0\r\n-1\r\n0\r\n0\r' ]] || fail "end report missing: $(printf '%q' "$log")"
}

case $case_name in
    init)
        start "$game"
        sleep 1
        kill -0 "$pid" 2>/dev/null || fail "the game did not keep running"
        press Escape
        expect_clean_end
        ;;
    escape)
        start "$game"
        press Escape
        expect_clean_end
        ;;
    alt_f4)
        start "$game"
        press alt+F4
        expect_clean_end
        ;;
    close)
        start "$game"
        "$close_window" "$window" || fail "could not ask the window to close"
        expect_clean_end
        ;;
    escape_off)
        start "$escape_off"
        press Escape
        sleep 1
        kill -0 "$pid" 2>/dev/null || fail "Escape ended the program although it was switched off"
        press alt+F4
        expect_clean_end
        ;;
    no_display)
        # No display at all: one clear line on standard error and a failure status, never a hang.
        env -u DISPLAY SDL_VIDEODRIVER=x11 timeout 20 "$game" >"$work/out" 2>"$work/err"
        status=$?
        [[ $status -eq 1 ]] || fail "exit status $status, expected 1"
        [[ $(wc -l <"$work/err") -eq 1 ]] || fail "expected one line on standard error"
        grep -q 'window' "$work/err" || fail "the message does not name the window"
        grep -q 'Init OK' "$work/out" && fail "\"Init OK\" printed although the start failed"
        ;;
    *)
        fail "unknown case"
        ;;
esac
echo "PASS [$case_name]"
