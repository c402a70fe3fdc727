#!/usr/bin/env bash
# Lyrics for a music library (bench/library_bench): tag reading over 2 000 and 100 000 generated
# files, lyrics written into one song's tags, the whole run with four jobs against a fake LRCLIB
# on loopback that answers at once, and `melvane --library` itself (one request at a time) for
# 200, 2 000, 20 000 and 100 000 files with its peak resident memory. Making the 100 000 files
# takes a few minutes and some 600 MB in the temporary folder. Exits non-zero when tags are read
# slower than 2 000 files/s, the run is slower than 200 tracks/s, or the program's peak reaches
# 60 MiB up to 2 000 files or 100 MiB at 100 000.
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
    /"real_time":/ { gsub(/,/, "", $2); if (name ~ /Embed/) embed[name] = $2 }
    /"files_per_s":/ {
        gsub(/,/, "", $2)
        if (name ~ /TagReading\/2000\//) tags = $2 + 0
        if (name ~ /TagReading\/100000\//) tagsLarge = $2 + 0
    }
    /"tracks_per_s":/ {
        gsub(/,/, "", $2)
        if (name ~ /WholeRun\/2000\//) run = $2 + 0
        if (name ~ /Program\/2000\//) program = $2 + 0
        if (name ~ /Program\/100000\//) programLarge = $2 + 0
    }
    /"peak_rss_MiB":/ {
        gsub(/,/, "", $2)
        if (name ~ /Program\/200\//) small = $2 + 0
        if (name ~ /Program\/2000\//) large = $2 + 0
        if (name ~ /Program\/20000\//) larger = $2 + 0
        if (name ~ /Program\/100000\//) largest = $2 + 0
    }
    END {
        printf "tags: %.0f files/s at 2000, %.0f files/s at 100000 (target 2000)\n", tags, tagsLarge
        for (e in embed) printf "%s: %.1f ms a song\n", e, embed[e]
        printf "whole run, four jobs: %.0f tracks/s (target 200); ", run
        printf "melvane --library, one job: %.0f tracks/s at 2000, %.0f at 100000\n", program, programLarge
        printf "melvane --library peak resident: %.1f MiB at 200 files, %.1f at 2000 (target < 60), ", small, large
        printf "%.1f at 20000, %.1f at 100000 (target < 100)\n", larger, largest
        exit !(tags >= 2000 && tagsLarge >= 2000 && run >= 200 && small < 60 && large < 60 &&
               largest < 100)
    }' "$out"
