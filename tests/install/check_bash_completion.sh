#!/usr/bin/env bash
# Loads melvane's bash completion as bash-completion would and asks it what it offers, as a
# person pressing Tab would see it.
#   check_bash_completion.sh COMPLETION_FILE
set -uo pipefail
source "$1"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/My Music" "$folder/Mixes" "$folder/lyrics"
touch "$folder/Mine.txt" "$folder/Timed.lrc"

failures=0
# expect NAME "WORDS ON THE LINE" "OFFERS, one per line, sorted"
expect() {
    local name=$1 line=$2 expected=$3
    eval "COMP_WORDS=($line)"
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _melvane
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
    if [ "$got" != "$expected" ]; then
        echo "FAILED $name: offered" >&2
        printf '  [%s]\n' "${COMPREPLY[@]}" >&2
        failures=$((failures + 1))
    else
        echo "ok $name"
    fi
}

expect "every option" "melvane -" "$(printf '%s\n' --embed --follow --help --home --jobs --json \
    --library --lrc --now-playing --overwrite --publish --retry-missing --search --search-playing \
    --version | sort)"
expect "the search options" "melvane --se" "$(printf '%s\n' --search --search-playing)"
expect "after an artist" "melvane --search 'Some Band' --j" "$(printf '%s\n' --jobs --json)"
expect "folders for --home, a space kept" "melvane --home '$folder/M'" \
    "$(printf '%s\n' "$folder/Mixes" "$folder/My Music")"
expect "folders for --library, no files" "melvane --library '$folder/'" \
    "$(printf '%s\n' "$folder/Mixes" "$folder/My Music" "$folder/lyrics" | sort)"
expect "jobs" "melvane --library /m --jobs ''" "$(seq 1 4)"
expect "the library's own options" "melvane --library /m --re" "--retry-missing"
expect "LRC files and folders for --publish" "melvane --publish '$folder/'" \
    "$(printf '%s\n' "$folder/Mixes" "$folder/My Music" "$folder/Timed.lrc" "$folder/lyrics" | sort)"
expect "nothing for an artist" "melvane --search S" ""

if complete -p melvane | grep -q -- '-F _melvane'; then
    echo "ok registered for melvane"
else
    echo "FAILED: not registered for melvane" >&2
    failures=$((failures + 1))
fi
exit $((failures > 0))
