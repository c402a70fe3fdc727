#!/usr/bin/env bash
# Lyrics for a music library (bench/library_bench): tag reading over 2 000 generated files, the
# whole run with four jobs against a fake LRCLIB on loopback that answers at once, and
# `melvane --library` itself for 200 and 2 000 files with its peak resident memory. Exits
# non-zero when tags are read slower than 2 000 files/s, the run is slower than 200 tracks/s or
# the program's peak reaches 60 MiB.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
echo "== music library"
"$build/bench/library_bench" --benchmark_counters_tabular=true \
    --benchmark_out="$out" --benchmark_out_format=json
awk '
    /"name":/ { gsub(/[",]/, "", $2); name = $2 }
    /"files_per_s":/ { gsub(/,/, "", $2); if (name ~ /TagReading/) tags = $2 }
    /"tracks_per_s":/ { gsub(/,/, "", $2); if (name ~ /WholeRun\/2000\//) run = $2 }
    /"peak_rss_MiB":/ {
        gsub(/,/, "", $2)
        if (name ~ /Program\/200\//) small = $2
        if (name ~ /Program\/2000\//) large = $2
    }
    END {
        printf "tags: %.0f files/s (target 2000); whole run, four jobs: %.0f tracks/s (target 200); ", tags, run
        printf "melvane --library peak resident: %.1f MiB at 200 files, %.1f MiB at 2000 (target < 60)\n", small, large
        exit !(tags >= 2000 && run >= 200 && small < 60 && large < 60)
    }' "$out"
