#!/usr/bin/env bash
# Every include in src/ runs from a folder to one below it, never up: platform < model < player
# < results < library < search < ui < app. Player and results are one floor, as are library and
# search; within a floor the one direction the code takes is kept (results may read player,
# search may read library: the song's own lyrics are read by the library code, and the
# search's "This file" source asks it).
#   check_layers.sh SOURCE_FOLDER
set -uo pipefail
src=$1/src
layers=(platform model player results library search ui app)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
# Known before this check, each to be undone rather than added to.
allowed=(
    "platform/websearch.h:model"
    "player/playerwatch.cpp:search"
)

failures=0
while IFS= read -r line; do
    file=${line%%:*}
    relative=${file#"$src"/}
    from=${relative%%/*}
    to=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$line")
    [ -n "${rank[$from]:-}" ] && [ -n "${rank[$to]:-}" ] || continue
    ((rank[$to] > rank[$from])) || continue
    if [[ " ${allowed[*]} " == *" $relative:$to "* ]]; then
        continue
    fi
    echo "FAILED: $relative includes $to/, a folder above $from/" >&2
    failures=$((failures + 1))
done < <(grep -rnE '#include "[a-z]+/' "$src" --include='*.h' --include='*.cpp')
((failures == 0)) && echo "ok: every include runs down the layers"
exit $((failures > 0))
