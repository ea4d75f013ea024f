#!/usr/bin/env bash
# The reference check must catch what it is there for: it runs on a copy of the tree with the faults below
# put in, and on a compiler that fails, and each run must fail with the message that names the fault.
#
# usage: commands_reference_faults.sh SOURCE_DIR CLANGXX
set -uo pipefail
src=$(cd "$1" && pwd)
clangxx=$2
check=$src/tests/docs/commands_reference.sh
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$src/runtime" "$src/docs" "$copy/"

failures=0
# Runs the check on the copy with the given compiler; it must fail, and its output must hold every line
# of the expected messages and none of the unexpected ones.
expect_failure() {
    local case=$1 compiler=$2 expected=$3 unexpected=${4:-} output
    if output=$(bash "$check" "$copy" "$compiler" 2>&1); then
        echo "$case: the check passed"
        failures=$((failures + 1))
        return
    fi
    while IFS= read -r line; do
        [[ -z $line ]] || grep -Fq -- "$line" <<<"$output" || {
            echo "$case: no \"$line\" in:"
            echo "$output"
            failures=$((failures + 1))
        }
    done <<<"$expected"
    while IFS= read -r line; do
        [[ -z $line ]] || ! grep -Fq -- "$line" <<<"$output" || {
            echo "$case: \"$line\" should not be reported:"
            echo "$output"
            failures=$((failures + 1))
        }
    done <<<"$unexpected"
}

# All at once: a new command, an overload in a later header of a command of an earlier one, an overload in
# the command's own header (which shares its entry), an entry removed, an entry for nothing, and a header
# that declares nothing, as every header would read if the dump were not followed.
cat >>"$copy/runtime/lang/maths.h" <<'EOF'
RtNumber CubeRoot(RtNumber x);
RtNumber Power(RtNumber x, RtNumber y, RtNumber z);
EOF
echo 'RtNumber CosDeg(TextArgument degrees);' >>"$copy/runtime/lang/string_commands.h"
printf '// Declares nothing.\n#pragma once\n' >"$copy/runtime/path/nothing.h"
echo '#include "path/nothing.h"' >>"$copy/runtime/korvane.h"
printf '\n## Nothing (`path/nothing.h`)\n' >>"$copy/docs/commands.md"
sed -i -e '/^- `SquareRoot(x)`/d' -e 's/^- `AbsValue(x)`/- `AbsoluteValue(x)`/' "$copy/docs/commands.md"
expect_failure "faults in the headers and the reference" "$clangxx" "no entry for CubeRoot in the section of lang/maths.h
no entry for CosDeg in the section of lang/string_commands.h
no entry for SquareRoot in the section of lang/maths.h
no entry for AbsValue in the section of lang/maths.h
the entry AbsoluteValue names no declaration of lang/maths.h
no declaration read from path/nothing.h" "Power"

expect_failure "a compiler that fails" false "could not read"
expect_failure "no compiler" "$copy/no-such-compiler" "could not read"

((failures == 0)) || exit 1
echo "the reference check caught every fault"
