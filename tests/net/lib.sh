# The shared part of the network cases: peers (net-peer programs) started on 127.0.0.1, each with its own
# scratch folder ($work/<name>, its TMPDIR, so its error log is $work/<name>/ErrorLog.txt), its standard
# output in $work/<name>.out. Sourced by a case script after it sets case_name, peer (the net-peer program)
# and tool (the hostile-peer program).
work=$(mktemp -d)
declare -A pids=()
trap 'end_peers; rm -rf "$work"' EXIT

# The peers draw nothing and play nothing: no display, no sound device, no rendering threads.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0

# How long a case waits for what must come where no figure is asked for (a start, a line, an end):
# generous, so that a busy machine only makes a case slower; a case that passes never waits the whole time.
patience=60

fail() {
    echo "FAIL [$case_name]: $*"
    local out name
    for out in "$work"/*.out; do
        name=$(basename "$out" .out)
        echo "--- $name"
        tail -n 20 "$work/$name.out" 2>/dev/null
        # The software renderer's notice aside.
        grep -v -e 'OpenGL' -e 'HARDWARE' -e 'Grafikkarten' -e '^$' "$work/$name.err" 2>/dev/null | tail -n 20
    done
    exit 1
}

# start_peer <name> <net-peer arguments>...: starts a peer in the background.
start_peer() {
    local name=$1
    shift
    mkdir -p "$work/$name"
    : >"$work/$name.out"
    TMPDIR=$work/$name "$peer" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    pids[$name]=$!
}

# A UDP port nothing listens on at the moment.
free_port() { "$tool" free-port; }

# host_game <name> <max players> <net-peer options>...: starts the host on a free port (another one if it
# was taken in between); sets port.
host_game() {
    local name=$1 max=$2 attempt
    shift 2
    for attempt in 1 2 3 4 5; do
        port=$(free_port) || fail "no free port"
        start_peer "$name" host "$port" "$max" "$name" "$@"
        wait_line "$name" '^(in game as 1|host failed)$' || fail "$name did not start"
        grep -q '^in game as 1$' "$work/$name.out" && return 0
        wait_end "$name" "$patience"
    done
    fail "could not host a game"
}

# join_game <name> <net-peer options>...: a player joining the host on $port.
join_game() {
    local name=$1
    shift
    start_peer "$name" join 127.0.0.1 "$port" "$name" "$@"
}

# wait_line <name> <pattern> [seconds]: waits for a line of the peer's output matching the extended regular
# expression; fails when the peer ends without it or it does not come in time.
wait_line() {
    local name=$1 pattern=$2 end=$((SECONDS + ${3:-$patience}))
    while ((SECONDS < end)); do
        grep -Eq "$pattern" "$work/$name.out" && return 0
        kill -0 "${pids[$name]}" 2>/dev/null || { grep -Eq "$pattern" "$work/$name.out"; return; }
        sleep 0.1
    done
    return 1
}

# The first line of the peer's output matching the pattern.
line_of() { grep -Em 1 "$2" "$work/$1.out"; }

# wait_end <name> <seconds>: waits for the peer to end; sets status.
wait_end() {
    local name=$1 end=$((SECONDS + $2))
    while ((SECONDS < end)) && kill -0 "${pids[$name]}" 2>/dev/null; do sleep 0.1; done
    kill -0 "${pids[$name]}" 2>/dev/null && return 1
    wait "${pids[$name]}"
    status=$?
    unset "pids[$name]"
    return 0
}

# expect_end <name> <exit status>: the peer ends with that status through the end path (its end report).
expect_end() {
    wait_end "$1" "$patience" || fail "$1 did not end"
    [[ $status -eq $2 ]] || fail "$1: exit status $status, expected $2"
    grep -q -- '^-End On Line' "$work/$1/ErrorLog.txt" 2>/dev/null || fail "$1: no end report"
}

# kill_peer <name>: ends the peer outright, as a crash would.
kill_peer() {
    kill -9 "${pids[$1]}" 2>/dev/null
    wait "${pids[$1]}" 2>/dev/null
    unset "pids[$1]"
}

# Ends the peers a failed case left running.
end_peers() {
    local name
    for name in "${!pids[@]}"; do kill -9 "${pids[$name]}" 2>/dev/null; done
    for name in "${!pids[@]}"; do wait "${pids[$name]}" 2>/dev/null; done
    pids=()
}

# at_most <name> <pattern with one group: a number> <limit>: the number on the peer's line is at most the
# limit. With KORVANE_NET_UNTIMED set (a ThreadSanitizer build, which makes every program several times
# slower) the line must still be there, but its figure is only shown: the other builds hold it to the limit.
at_most() {
    local line
    line=$(line_of "$1" "$2") || fail "$1: no line matching $2"
    [[ $line =~ $2 ]] || fail "$1: no number in \"$line\""
    ((BASH_REMATCH[1] <= $3)) && return 0
    [[ -n ${KORVANE_NET_UNTIMED:-} ]] && { echo "$1: $line, more than $3 (not held to it here)"; return 0; }
    fail "$1: $line, more than $3"
}

# same_players <name>...: every peer named printed the same player list, the host as player 1, and that
# list holds exactly those names.
same_players() {
    local name first="" line expected got
    for name in "$@"; do
        wait_line "$name" '^players ' || fail "$name saw no full player list"
        line=$(line_of "$name" '^players ')
        [[ -z $first ]] && first=$line
        [[ $line == "$first" ]] || fail "player lists differ: \"$first\" and \"$line\""
    done
    [[ $first == "players 1:"* ]] || fail "the host is not player 1: $first"
    expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
    got=$(echo "${first#players }" | tr ' ' '\n' | sed 's/^[0-9]*://' | sort | tr '\n' ' ')
    [[ $got == "$expected" ]] || fail "player list $first, expected the names $expected"
}
