#!/usr/bin/env bash
# The processor time Melvane itself takes while synced lyrics follow a playing song, on a
# private session bus under Xvfb: a stand-in player (bench/fake_mpris) plays "Some Band - Hello",
# whose LRCLIB row, with a line every two seconds, is in the cache already, so the program asks
# no site; auto-get and the lyrics window's pop-up are on. Measured for IDLE_SECONDS (60) once
# the window is up; a picture of the screen is left in the folder given (default: a temporary
# one). With WORDS=1 the lines are timed word by word, four words a second, and fill as they are
# sung. Fails at 2 % of one core. Expects a build in build/, or in the folder BUILD names.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${IDLE_SECONDS:-60}
build=${BUILD:-build}
shots=$(realpath -m "${1:-$(mktemp -d)}")
mkdir -p "$shots"

home=$(mktemp -d)
# Skip the splash, auto-get on (line 13), pop-up on search (line 14).
lines=(" 2000 " " 2000 " " 9270 " " 8685 " " 2000 " " 3500 " " 1" " 1" " 1" " 1" " 1" " 1"
       " 1" " 1" " 0" " 0" " 0" " 1" "Verdana" "True" "False" " 10" "False" "False" " 1" " 0")
printf "%s\r\n" "${lines[@]}" > "$home/settings.ini"
# Nothing listens on the discard port: a site asked would fail, and the cache answers first.
printf '[lrclib]\nbase = http://127.0.0.1:9\n' > "$home/melvane.conf"
synced=""
plain=""
for ((i = 1; i <= 150; i++)); do
    at=$((i * 2))
    if [ -n "${WORDS:-}" ]; then
        # Enhanced LRC: eight words a line, a quarter of a second apart, four words a second.
        synced+=$(printf '%%5B%02d%%3A%02d.00%%5D' $((at / 60)) $((at % 60)))
        for ((w = 0; w < 8; w++)); do
            ms=$((at * 1000 + w * 250))
            synced+=$(printf '%%3C%02d%%3A%02d.%02d%%3EWord%d%%20' $((ms / 60000)) \
                $((ms / 1000 % 60)) $((ms % 1000 / 10)) "$w")
        done
        synced+="%0A"
    else
        synced+=$(printf '%%5B%02d%%3A%02d.00%%5DLine%%20%d%%0A' $((at / 60)) $((at % 60)) "$i")
    fi
    plain+="Line%20$i%0D%0A"
done
end=$'\x01\x02\x03'
printf '%s' "0:no${end}1:no${end}2:no${end}3:no${end}4:no${end}" \
    "5:yes:High:Some%20Band:Hello:Greatest:300:${plain}:${synced}"$'\x02'"${end}" \
    > "$home/Some Band - Hello.lyr"

bash scripts/private-bus.sh xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -euo pipefail
    seconds=$1; build=$2; home=$3; shots=$4
    $build/bench/fake_mpris bench "Some Band" "Hello" "Greatest" 300 >/dev/null &
    player=$!
    QT_QPA_PLATFORM=xcb $build/melvane --home "$home" &
    melvane=$!
    until xdotool search --limit 1 --name "^Melvane lyrics$" >/dev/null 2>&1; do sleep 0.1; done
    sleep 3
    ticks=$(getconf CLK_TCK)
    read -r -a before < "/proc/$melvane/stat"
    sleep "$seconds"
    read -r -a after < "/proc/$melvane/stat"
    import -window root "$shots/following.png"
    kill "$melvane" "$player"
    used=$(( (after[13] + after[14]) - (before[13] + before[14]) ))
    percent=$(awk -v u="$used" -v t="$ticks" -v s="$seconds" "BEGIN { printf \"%.2f\", 100 * u / t / s }")
    echo "== following synced lyrics for ${seconds} s: ${percent}% of one core (screen: $shots/following.png)"
    awk -v p="$percent" "BEGIN { exit !(p < 2.0) }"
' _ "$seconds" "$build" "$home" "$shots"
