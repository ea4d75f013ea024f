#!/usr/bin/env bash
# Packs the build tree it belongs to into a scratch folder, as make package does, with the faster gzip.
# usage: make_packages.sh <build folder> <output folder>
set -uo pipefail
build=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
# The packages land in packages/ under the folder cpack runs in.
(cd "$out" &&
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip) \
    >"$out/cpack.log" 2>&1 || { echo "FAIL: cpack: $(cat "$out/cpack.log")"; exit 1; }
for name in zephyrine libkorvane-dev; do
    ls "$out"/packages/"${name}"_*.deb >/dev/null 2>&1 || { echo "FAIL: no $name package"; exit 1; }
done
echo "PASS"
