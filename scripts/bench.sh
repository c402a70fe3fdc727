#!/usr/bin/env bash
# Measures what the speed targets are about: one tick of the player watch (Google Benchmark,
# against a private Xvfb server), and the processor time Melvane takes while idle with a player
# window present. Prints the figures; exits non-zero when idle use reaches 1 % of one core.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if ! dpkg-query -W -f='${Status}' libbenchmark-dev 2>/dev/null | grep -q 'install ok installed'; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libbenchmark-dev
fi
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMELVANE_BENCH=ON -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target playerwatch_bench fake_winamp melvane

seconds=${IDLE_SECONDS:-20}
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -euo pipefail
    build=$1; seconds=$2
    "$build/bench/playerwatch_bench" --benchmark_min_time=1
    home=$(mktemp -d)
    "$build/bench/fake_winamp" "3. Some Band - Hello - Winamp" &
    player=$!
    QT_QPA_PLATFORM=xcb "$build/melvane" --home "$home" &
    melvane=$!
    sleep 3 # past start-up
    ticks=$(getconf CLK_TCK)
    read -r -a before < "/proc/$melvane/stat"
    sleep "$seconds"
    read -r -a after < "/proc/$melvane/stat"
    kill "$melvane" "$player"
    used=$(( (after[13] + after[14]) - (before[13] + before[14]) ))
    percent=$(awk -v u="$used" -v t="$ticks" -v s="$seconds" "BEGIN { printf \"%.2f\", 100 * u / t / s }")
    echo "idle with a player window: ${percent}% of one core over ${seconds} s"
    awk -v p="$percent" "BEGIN { exit !(p < 1.0) }"
' _ "$build" "$seconds"
