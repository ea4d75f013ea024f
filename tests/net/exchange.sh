#!/usr/bin/env bash
# A host and three players on 127.0.0.1, each a process of its own: all see the same player list, each sends
# 10,000 reliable messages to everyone and every other one gets them all, once each, in order and intact;
# of 1,000 unreliable messages each, some may drop but none arrives changed or twice.
# usage: exchange.sh <net-peer> <hostile-peer>
set -uo pipefail
case_name=exchange peer=$1 tool=$2
source "$(dirname "$0")/lib.sh"

script=(players 4 reliable 10000 unreliable 1000)
host_game host 4 "${script[@]}"
for name in ann bob cid; do join_game "$name" "${script[@]}"; done
same_players host ann bob cid
for name in host ann bob cid; do
    expect_end "$name" 0
    line=$(line_of "$name" '^result ')
    [[ $line =~ ^result\ ok\ reliable\ 30000\ unreliable\ ([0-9]+)/3000$ ]] || fail "$name: $line"
    # Loopback drops little: a layer that never delivers them is broken, not unlucky.
    ((BASH_REMATCH[1] > 0)) || fail "$name: no unreliable message arrived"
done
echo "exchange: passed"
