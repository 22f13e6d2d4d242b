#!/bin/sh
# A libFuzzer dictionary for project sources: the section and value words, every class name
# and every field name, read from the operator reference (docs/operators.md), so the compiler
# fuzzer writes real words rather than finding them byte by byte.
cd "$(dirname "$0")/.." || exit 1
for word in graph links timeline settings loadingScreen track clip from to offset scale \
            curve curves link key in out before after hex at '->' '=' ':' '@' '#'; do
    printf '"%s"\n' "$word"
done
sed -n 's/^### \([A-Za-z0-9]*\)$/"\1"/p' docs/operators.md
sed -n 's/^| `\([A-Za-z0-9]*\)` |.*/"\1"/p' docs/operators.md | sort -u
