#!/usr/bin/env bash
# Measures Melvane's speed and prints a table: the search engine's benchmarks (Google
# Benchmark), one tick of the player watch against a private Xvfb server, the start-up with the
# splash skipped, the processor time and memory Melvane takes while idle with a player window
# present and its wake-ups with none (scripts/bench-idle.sh); `melvane --search` side by side
# with curl fetching the same pages; the music library run of scripts/bench-library.sh; LRCLIB's
# proof of work (scripts/bench-publish.sh); and the MPRIS figures of scripts/bench-mpris.sh and
# scripts/bench-synced.sh. Exits non-zero when idle use reaches 1 % of one core or 80 MiB, the
# search takes more than 1.5 × curl's time, a player's song change takes more than 150 ms to
# start its search, following synced lyrics takes 2 % of a core or reaches a line over 100 ms
# late, or the music library or the proof of work misses its targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build >/dev/null
idle=${IDLE_SECONDS:-60}

echo "== search engine"
build/bench/search_bench --benchmark_counters_tabular=true
build/bench/lrclib_bench --benchmark_counters_tabular=true
build/bench/lrc_bench --benchmark_counters_tabular=true
build/bench/cache_bench --benchmark_counters_tabular=true

# Every figure is printed even when one misses its target; the exit status tells.
missed=0
bash scripts/bench-command-line.sh || missed=1
bash scripts/bench-library.sh || missed=1
bash scripts/bench-publish.sh || missed=1

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -euo pipefail
    idle=$1
    echo "== player watch, one tick"
    build/bench/playerwatch_bench --benchmark_min_time=1
    home=$(mktemp -d)
    # Skip the splash; everything else as on a first start.
    lines=(" 2000 " " 2000 " " 9270 " " 8685 " " 2000 " " 3500 " " 1" " 1" " 1" " 1" " 0" " 1"
           " 0" " 1" " 0" " 0" " 0" " 1" "Verdana" "True" "False" " 10" "False" "False" " 1" " 0")
    printf "%s\r\n" "${lines[@]}" > "$home/settings.ini"
    build/bench/fake_winamp "3. Some Band - Hello - Winamp" &
    player=$!
    start=$(date +%s%N)
    QT_QPA_PLATFORM=xcb build/melvane --home "$home" &
    melvane=$!
    # Asked every 10 ms: xdotool'"'"'s own --sync waits half a second between looks.
    until xdotool search --limit 1 --name "^Melvane$" >/dev/null 2>&1; do sleep 0.01; done
    shown=$(date +%s%N)
    echo "== start-up, splash skipped, to the search window shown: $(( (shown - start) / 1000000 )) ms"
    sleep 3
    ticks=$(getconf CLK_TCK)
    read -r -a before < "/proc/$melvane/stat"
    sleep "$idle"
    read -r -a after < "/proc/$melvane/stat"
    rss=$(awk "/VmRSS/ { print \$2 }" "/proc/$melvane/status")
    kill "$melvane" "$player"
    used=$(( (after[13] + after[14]) - (before[13] + before[14]) ))
    percent=$(awk -v u="$used" -v t="$ticks" -v s="$idle" "BEGIN { printf \"%.2f\", 100 * u / t / s }")
    echo "== idle with a player window for ${idle} s: ${percent}% of one core, $(( rss / 1024 )) MiB resident"
    awk -v p="$percent" -v r="$rss" "BEGIN { exit !(p < 1.0 && r < 80 * 1024) }"
' _ "$idle"

# Printed only: with no player window nothing should wake the program at all.
bash scripts/bench-idle.sh
bash scripts/bench-synced.sh || missed=1
bash scripts/bench-follow.sh || missed=1
bash scripts/bench-mpris.sh
exit "$missed"
