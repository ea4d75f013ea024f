#!/usr/bin/env bash
# Holds docs/commands.md against the public headers as the compiler reads them: every function, function
# template and operator declared at namespace scope in a header runtime/korvane.h includes needs an entry in
# that header's section, and every entry must name a declaration of its section's header.
#
# usage: [LIST=1] commands_reference.sh SOURCE_DIR [CLANGXX] [REFERENCE]
set -euo pipefail
src=$(cd "$1" && pwd)
clangxx=${2:-clang++-14}
reference=${3:-$src/docs/commands.md}
runtime=$src/runtime

# The public headers, in the umbrella header's order, named "x/y.h" or <korvane/x/y.h>; the latter
# are found through a folder of our own in which korvane/ leads to runtime/.
mapfile -t headers < <(sed -n -e 's/^#include "\(.*\)"$/\1/p' -e 's/^#include <korvane\/\(.*\)>$/\1/p' \
    "$runtime/korvane.h")
[[ ${#headers[@]} -gt 0 ]] || { echo "no headers found in $runtime/korvane.h"; exit 1; }

# Every named declaration of the public headers as "kind header name": kind "command" for functions and
# function templates, "other" for types, variables and constants. The text dump names a location's file
# only when it differs from the previous location printed, so the current file is followed through every
# location in the dump.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
ln -s "$runtime" "$scratch/korvane"
# A compiler that is missing or cannot read the headers must fail the check, not give it nothing to hold
# the reference against.
if ! "$clangxx" -x c++ -std=c++20 -fsyntax-only -fno-color-diagnostics -Wno-pragma-once-outside-header \
    -I"$runtime" -I"$scratch" -Xclang -ast-dump "$runtime/korvane.h" >"$scratch/dump" 2>"$scratch/errors"; then
    cat "$scratch/errors"
    echo "$clangxx could not read $runtime/korvane.h, so the reference was not checked"
    exit 1
fi
declarations=$(awk -v prefix="$runtime/" -v linked="$scratch/korvane/" -v list="${headers[*]}" '
    BEGIN {
        n = split(list, names, " ")
        for (i = 1; i <= n; ++i) public[prefix names[i]] = public[linked names[i]] = names[i]
        split("implicit used referenced invalid struct class union enum", skip, " ")
        for (i in skip) flag[skip[i]] = 1
    }
    {
        # Follow the file: every "path:line:column" outside "line:l:c" forms names the file anew. Texts and
        # types are no locations, though a type may quote one ("(lambda at path:l:c)").
        rest = $0
        gsub(/"([^"\\]|\\.)*"/, "", rest)
        gsub(/\x27[^\x27]*\x27/, "", rest)
        while (match(rest, /[^ <>,\x27]+:[0-9]+:[0-9]+/)) {
            location = substr(rest, RSTART, RLENGTH)
            rest = substr(rest, RSTART + RLENGTH)
            sub(/:[0-9]+:[0-9]+$/, "", location)
            if (location != "line") file = location
        }
        # Declarations at namespace scope: at the top, or directly inside a namespace that is.
        if (!match($0, /^([|`]-|[| ] [|`]-)[A-Za-z]+Decl /)) next
        top = substr($0, 2, 1) == "-"
        kind = $0; sub(/^[| `]*-/, "", kind); sub(/ .*/, "", kind)
        name = DeclName($0)
        if (top) {
            # Inside extern "C" the scope stays the global one.
            open = kind == "NamespaceDecl" || kind == "LinkageSpecDecl"
            scope = kind == "NamespaceDecl" ? name "::" : ""
            if (open) next
        } else if (!open) next
        if (!(file in public) || name == "") next
        if (kind == "FunctionDecl" || kind == "FunctionTemplateDecl") print "command", public[file], scope name
        else if (kind ~ /^(CXXRecord|ClassTemplate|Enum|Var|TypeAlias|Typedef|Concept)Decl$/)
            print "other", public[file], scope name
    }
    # The name follows the source range "<...>" (which may nest) and the location after it.
    function DeclName(line,    i, level, c, count, tokens, t) {
        i = index(line, "<")
        if (i == 0) return ""
        for (level = 0; i <= length(line); ++i) {
            c = substr(line, i, 1)
            if (c == "<") ++level
            else if (c == ">" && --level == 0) break
        }
        count = split(substr(line, i + 1), tokens, " ")
        for (t = 2; t <= count; ++t) {
            if (tokens[t] in flag) continue
            if (substr(tokens[t], 1, 1) == "\x27") return ""
            return tokens[t]
        }
        return ""
    }' "$scratch/dump" | awk '!seen[$2, $3]++')

# With LIST=1, the declarations only: the list a new entry is written against.
if [[ ${LIST:-} == 1 ]]; then
    echo "$declarations"
    exit 0
fi

# The reference: "## Title (`header`)" starts a section, "- `Name...`" is an entry naming Name.
entries=$(awk '
    /^## / { header = ""; if (match($0, /\(`[^`]+`\)$/)) header = substr($0, RSTART + 2, RLENGTH - 4); next }
    /^- `/ {
        if (header == "") { print "orphan", NR, $0; next }
        text = substr($0, 4)
        if (match(text, /^operator[^ (`]+/) || match(text, /^[A-Za-z_][A-Za-z0-9_:]*/))
            print "entry", header, substr(text, 1, RLENGTH)
        else print "unnamed", NR, $0
    }' "$reference")

failures=0
fail() { echo "$*"; failures=$((failures + 1)); }

while read -r what where line; do
    [[ $what == orphan ]] && fail "$reference:$where: entry outside a header's section: $line"
    [[ $what == unnamed ]] && fail "$reference:$where: entry names nothing: $line"
done <<<"$entries"

sections=$(awk '$1 == "entry" { print $2 }' <<<"$entries" | uniq)
[[ "$sections" == "$(printf '%s\n' "${headers[@]}" | grep -Fxf <(echo "$sections"))" ]] ||
    fail "the sections are not in runtime/korvane.h's order of headers"
# Every public header declares something: one that reads as empty means the dump was not followed.
for header in "${headers[@]}"; do
    grep -Fq "(\`$header\`)" "$reference" || fail "no section for $header"
    awk -v header="$header" '$2 == header { found = 1 } END { exit !found }' <<<"$declarations" ||
        fail "no declaration read from $header"
done

# Overloads in one header share its entry; a header that overloads a command of another one needs its own.
while read -r kind header name; do
    [[ $kind == command ]] || continue
    grep -Fxq "entry $header $name" <<<"$entries" || fail "no entry for $name in the section of $header"
done <<<"$declarations"

while read -r what header name; do
    [[ $what == entry ]] || continue
    grep -Fxq -e "command $header $name" -e "other $header $name" <<<"$declarations" ||
        fail "the entry $name names no declaration of $header"
done <<<"$entries"

commands=$(awk '$1 == "command"' <<<"$declarations" | wc -l)
if ((failures > 0)); then
    echo "$failures problem(s) in $reference"
    exit 1
fi
echo "$commands commands of ${#headers[@]} headers, each with its entry"
