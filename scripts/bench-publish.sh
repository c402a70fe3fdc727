#!/usr/bin/env bash
# LRCLIB's proof of work (bench/publish_bench): SHA-256 tries a second on one core, processor
# time; the time to solve a challenge at LRCLIB's usual target, median of 101 challenges with
# fixed prefixes; and the tries the publish job makes in its slices from the event loop. Exits
# non-zero when one core makes fewer than 3 million tries a second.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
echo "== LRCLIB's proof of work"
"$build/bench/publish_bench" --benchmark_counters_tabular=true \
    --benchmark_out="$out" --benchmark_out_format=json
awk '
    /"name":/ { gsub(/[",]/, "", $2); name = $2 }
    /"items_per_second":/ { gsub(/,/, "", $2); if (name ~ /HashRate/) rate = $2 + 0 }
    END {
        printf "hash rate: %.2f million tries/s on one core (target 3)\n", rate / 1e6
        exit !(rate >= 3e6)
    }' "$out"
