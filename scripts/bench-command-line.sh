#!/usr/bin/env bash
# `melvane --search` against five fake sites on loopback (one a listing with two song pages),
# side by side with curl fetching the same five pages at once and then the two song pages.
# Prints hyperfine's table and the ratio of the medians; fails when the search takes more than
# one and a half times curl's time. Expects a build in build/ (scripts/bench.sh makes it).
# BEFORE=PATH adds another build's executable to the same run, to compare a change with.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-40}

coproc SITES { exec build/tests/tools/fakesites; }
trap 'kill "$SITES_PID" 2>/dev/null || true' EXIT
read -r -a ports <&"${SITES[0]}"
home=$(mktemp -d)
bash scripts/sites-conf.sh "${ports[@]}" > "$home/melvane.conf"

pages=()
for i in 0 1 2 3 4; do pages+=("http://127.0.0.1:${ports[$i]}/page$i.html"); done
songs=("http://127.0.0.1:${ports[3]}/song/hello.html" "http://127.0.0.1:${ports[3]}/song/hell.html")

before=()
if [ -n "${BEFORE:-}" ]; then
    before=(-n before "$BEFORE --home '$home' --search 'Some Band' Hello")
fi
result=$(mktemp)
echo "== command line search against curl, five loopback sites"
hyperfine --warmup 5 --runs "$runs" --export-json "$result" \
    --prepare "rm -f '$home'/*.lyr" \
    -n melvane "build/melvane --home '$home' --search 'Some Band' Hello" \
    -n curl "curl -s --parallel ${pages[*]} && curl -s ${songs[*]}" "${before[@]}" >/dev/null
medians=($(grep -o '"median": *[0-9.e-]*' "$result" | awk '{ print $2 }'))
if [ -n "${BEFORE:-}" ]; then
    awk -v b="${medians[2]}" -v c="${medians[1]}" 'BEGIN {
        printf "before: median %.1f ms, ratio %.2f\n", b * 1000, b / c }'
fi
awk -v m="${medians[0]}" -v c="${medians[1]}" 'BEGIN {
    printf "melvane --search median %.1f ms, curl median %.1f ms, ratio %.2f\n", m * 1000, c * 1000, m / c
    exit !(m <= 1.5 * c)
}'
