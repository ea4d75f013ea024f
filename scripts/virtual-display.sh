# Sourced by the scripts that need an X display. ensure_display starts Xvfb on a free display number
# when DISPLAY is unset and arranges for it to stop when the calling script exits.
ensure_display() {
    if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
        return 0
    fi
    local n
    for n in $(seq 90 130); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        # -noreset: a server that resets whenever its last client leaves refuses connections meanwhile.
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        KORVANE_XVFB_PID=$!
        export DISPLAY=":$n"
        local tries
        for tries in $(seq 1 50); do
            xdpyinfo >/dev/null 2>&1 && break
            sleep 0.1
        done
        trap 'kill $KORVANE_XVFB_PID 2>/dev/null || true' EXIT
        return 0
    done
    echo "no free X display number for Xvfb" >&2
    return 1
}
