#!/usr/bin/env bash
# A full game of 32 players on 127.0.0.1 for a minute: each sends reliable messages to everyone all along and
# every one arrives at every other player; the host's and a player's memory stay flat meanwhile.
# usage: soak.sh <net-peer> <hostile-peer>
set -uo pipefail
case_name=soak peer=$1 tool=$2
source "$(dirname "$0")/lib.sh"

# The memory allocator of a sanitizer build keeps freed blocks back for a while: it must hand them on, or
# the samples would show its quarantine fill up rather than what the program keeps.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0:thread_local_quarantine_size_kb=0

seconds=60
script=(players 32 seconds "$seconds" rate 10 limit $((seconds + 120)))
host_game host 32 "${script[@]}"
names=(host)
for i in $(seq 2 32); do
    join_game "p$i" "${script[@]}"
    names+=("p$i")
done
same_players "${names[@]}"
for name in "${names[@]}"; do wait_line "$name" '^sending$' || fail "$name did not start sending"; done

# Resident memory in KiB; nothing when the program is gone.
rss() { awk '/^VmRSS:/ { print $2 }' "/proc/${pids[$1]}/status" 2>/dev/null; }
# The steady phase: after the start's allocations settle, until shortly before the sending stops.
sleep 10
host_start=$(rss host) player_start=$(rss p32)
sleep $((seconds - 20))
host_end=$(rss host) player_end=$(rss p32)
[[ -n $host_start && -n $player_start && -n $host_end && -n $player_end ]] ||
    fail "a program ended before the sending did"
echo "resident memory (KiB): host $host_start -> $host_end, player $player_start -> $player_end"
# What a steady program may still vary by (allocator pools, the queues' momentary fill); a leak of a few
# dozen bytes per message relayed exceeds it.
margin=$((4 * 1024))
((host_end <= host_start + margin)) || fail "the host's memory grew from $host_start to $host_end KiB"
((player_end <= player_start + margin)) || fail "a player's memory grew from $player_start to $player_end KiB"

for name in "${names[@]}"; do
    expect_end "$name" 0
    [[ $(line_of "$name" '^result ') =~ ^result\ ok\ reliable\ ([0-9]+)\  ]] || fail "$name: $(line_of "$name" '^result ')"
    # 31 senders, each at its rate for the whole minute.
    ((BASH_REMATCH[1] >= 31 * 10 * (seconds - 1))) || fail "$name: $(line_of "$name" '^result ')"
done
echo "soak: passed"
