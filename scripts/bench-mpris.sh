#!/usr/bin/env bash
# Following MPRIS players, measured on a private session bus under Xvfb: the time from a
# player's metadata change to the search it starts (bench/mpris_bench), how late synced lyrics
# reach each line and the core they take (bench/syncedlyrics_bench), and the processor time
# and memory Melvane takes while idle for 60 s following a playing fake player, with auto-get on
# and the song's search done against fake sites on loopback. Fails when idle use reaches 1 % of
# one core or 80 MiB, the slowest change took over 150 ms, a line's highlight came over 100 ms
# late, or following synced lyrics (by lines, or by words at four a second) took 2 % of a core.
# Expects a build in build/, or in the folder BUILD names (scripts/bench.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
idle=${IDLE_SECONDS:-60}
build=${BUILD:-build}

bash scripts/private-bus.sh xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -euo pipefail
    idle=$1
    build=$2
    echo "== from a metadata change to the search it starts"
    $build/bench/mpris_bench --benchmark_counters_tabular=true | tee /dev/stderr \
        | awk "/BM_MetadataChangeToSearchStart/ { slowest = \$NF } END { exit !(slowest < 150) }"

    echo "== synced lyrics: the highlight against the position of the player, and the core it takes"
    QT_QPA_PLATFORM=xcb $build/bench/syncedlyrics_bench --benchmark_counters_tabular=true \
        | tee /dev/stderr \
        | awk "/BM_HighlightLateness/ { late = \$NF } /BM_FollowingProcessorShare/ { share = \$(NF-3) }
               /BM_FollowingWordsProcessorShare/ { words = \$(NF-3) }
               END { exit !(late != \"\" && late <= 100 && share != \"\" && share < 2 &&
                            words != \"\" && words < 2) }"

    coproc SITES { exec $build/tests/tools/fakesites; }
    read -r -a ports <&"${SITES[0]}"
    home=$(mktemp -d)
    bash scripts/sites-conf.sh "${ports[@]}" > "$home/melvane.conf"
    # Skip the splash, auto-get on (line 13); everything else as on a first start.
    lines=(" 2000 " " 2000 " " 9270 " " 8685 " " 2000 " " 3500 " " 1" " 1" " 1" " 1" " 0" " 1"
           " 1" " 1" " 0" " 0" " 0" " 1" "Verdana" "True" "False" " 10" "False" "False" " 1" " 0")
    printf "%s\r\n" "${lines[@]}" > "$home/settings.ini"
    $build/bench/fake_mpris bench "Some Band" "Hello" "Greatest" 245 >/dev/null &
    player=$!
    QT_QPA_PLATFORM=xcb $build/melvane --home "$home" &
    melvane=$!
    until [ -e "$home/Some Band - Hello.lyr" ]; do sleep 0.1; done
    echo "== the playing song was searched for and stored"
    sleep 3
    ticks=$(getconf CLK_TCK)
    read -r -a before < "/proc/$melvane/stat"
    sleep "$idle"
    read -r -a after < "/proc/$melvane/stat"
    rss=$(awk "/VmRSS/ { print \$2 }" "/proc/$melvane/status")
    kill "$melvane" "$player" "$SITES_PID"
    used=$(( (after[13] + after[14]) - (before[13] + before[14]) ))
    percent=$(awk -v u="$used" -v t="$ticks" -v s="$idle" "BEGIN { printf \"%.2f\", 100 * u / t / s }")
    echo "== idle following a playing MPRIS player for ${idle} s: ${percent}% of one core, $(( rss / 1024 )) MiB resident"
    awk -v p="$percent" -v r="$rss" "BEGIN { exit !(p < 1.0 && r < 80 * 1024) }"
' _ "$idle" "$build"
