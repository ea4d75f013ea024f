#!/usr/bin/env bash
# What goes wrong around a game, each case with a host and players on 127.0.0.1 as processes of their own.
# usage: faults.sh <case> <net-peer> <hostile-peer>
set -uo pipefail
case_name=$1 peer=$2 tool=$3
source "$(dirname "$0")/lib.sh"

# The figures measured by the peers' own clocks: a peer lost without a word is noticed within the 5 s
# timeout, counted from the last word heard from it (which may be up to a tick, 100 ms, older than the loss;
# the layer's service wait and the game's frame come on top); the end of a game announced by its host
# comes at once, far below that timeout; a host ends, and a player leaves, within 200 ms.
lost_within=5100
announced_within=2500
end_within=200

# The id of a player in the host's list.
id_of() { [[ $(line_of host '^players ') =~ \ ([0-9]+):$1( |$) ]] && echo "${BASH_REMATCH[1]}"; }

case $case_name in
player_killed)
    # A player killed outright is reported as gone to the host and to the other player.
    script=(players 3 ticks 1 until left)
    host_game host 4 "${script[@]}"
    join_game ann "${script[@]}"
    join_game bob "${script[@]}"
    same_players host ann bob
    bob_id=$(id_of bob)
    for name in host ann; do wait_line "$name" "^heard $bob_id$" || fail "$name heard nothing from bob"; done
    kill_peer bob
    for name in host ann; do
        wait_line "$name" "^left $bob_id after" || fail "$name was not told that bob left"
        at_most "$name" "^left $bob_id after ([0-9]+) ms$" "$lost_within"
        expect_end "$name" 0
    done
    ;;
host_killed)
    # Every player learns that the host is gone, and the game no longer runs for it.
    script=(players 4 ticks 1 until ended)
    host_game host 4 "${script[@]}"
    for name in ann bob cid; do join_game "$name" "${script[@]}"; done
    same_players host ann bob cid
    for name in ann bob cid; do wait_line "$name" '^heard 1$' || fail "$name heard nothing from the host"; done
    kill_peer host
    for name in ann bob cid; do
        wait_line "$name" '^ended after' || fail "$name was not told that the game ended"
        at_most "$name" '^ended after ([0-9]+) ms running 0$' "$lost_within"
        expect_end "$name" 0
    done
    ;;
hostile)
    # Random datagrams and malformed or forged messages on the host's port are dropped and counted, and the
    # players still exchange every message afterwards.
    script=(players 3 reliable 1000 start-file "$work/go")
    host_game host 4 "${script[@]}"
    join_game ann "${script[@]}"
    join_game bob "${script[@]}"
    same_players host ann bob
    "$tool" random 127.0.0.1 "$port" 500 >"$work/random.out" || fail "random datagrams: $(cat "$work/random.out")"
    "$tool" enet 127.0.0.1 "$port" >"$work/enet.out" || fail "bad messages: $(cat "$work/enet.out")"
    [[ $(cat "$work/enet.out") =~ sent\ ([0-9]+)\ bad ]] || fail "bad messages: $(cat "$work/enet.out")"
    bad=${BASH_REMATCH[1]}
    touch "$work/go"
    for name in host ann bob; do
        expect_end "$name" 0
        [[ $(line_of "$name" '^result ') == "result ok reliable 2000 "* ]] || fail "$name: $(line_of "$name" '^result ')"
    done
    [[ $(line_of host '^dropped ') =~ ^dropped\ ([0-9]+)$ ]] || fail "the host counted no dropped messages"
    ((BASH_REMATCH[1] >= bad)) || fail "the host dropped ${BASH_REMATCH[1]} of $bad bad messages"
    ;;
join_refused)
    # Joining a full game, or a port where no game is, gives 0 within the join's time limit; the game goes
    # on. The player then leaves, promptly and as a player, not as one lost.
    host_game host 2 players 2 until left
    join_game ann players 2 ticks 1 until none leave-file "$work/go"
    same_players host ann
    join_game cat
    expect_end cat 10
    at_most cat '^join failed after ([0-9]+) ms$' 6000
    closed=$(free_port) || fail "no free port"
    start_peer nobody join 127.0.0.1 "$closed" nobody
    expect_end nobody 10
    at_most nobody '^join failed after ([0-9]+) ms$' 6000
    grep -q '^left' "$work/host.out" && fail "the host saw a player leave: $(line_of host '^left')"
    touch "$work/go"
    expect_end ann 0
    at_most ann '^leave took ([0-9]+) ms running 0$' "$end_within"
    expect_end host 0
    at_most host "^left $(id_of ann) after ([0-9]+) ms$" "$announced_within"
    ;;
shutdown)
    # A host that ends with players in the game tells them: they learn it at once, not by a timeout.
    host_game host 4 players 3 until bye
    join_game ann players 3 until ended
    join_game bob players 3 until ended
    same_players host ann bob
    expect_end host 0
    at_most host '^end took ([0-9]+) ms$' "$end_within"
    for name in ann bob; do
        wait_line "$name" '^ended after' || fail "$name was not told that the game ended"
        at_most "$name" '^ended after ([0-9]+) ms running 0$' "$announced_within"
        expect_end "$name" 0
    done
    ;;
*)
    fail "no such case"
    ;;
esac
# The figures, for the record.
(cd "$work" && grep -H -E '^(left|ended|end took|leave took|join failed|dropped [1-9])' *.out)
echo "$case_name: passed"
