#!/usr/bin/env bash
# melvane --follow while a song plays, on a private session bus: a stand-in player
# (bench/fake_mpris) plays "Some Band - Hello", whose LRCLIB row, with a line every two seconds,
# is in the cache already. Prints how late each line reaches standard output against the
# player's own clock (the player starts playing at 0 when it comes on the bus) and the share of
# one core the program takes over FOLLOW_SECONDS (60). Fails at 0.5 % of one core. Expects a
# build in build/, or in the folder BUILD names.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FOLLOW_SECONDS:-60}
build=$(realpath "${BUILD:-build}")

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# Nothing listens on the discard port: a site asked would fail, and the cache answers first.
printf '[lrclib]\nbase = http://127.0.0.1:9\n' > "$home/melvane.conf"
synced=""
plain=""
for ((i = 1; i <= 150; i++)); do
    at=$((i * 2))
    synced+=$(printf '%%5B%02d%%3A%02d.00%%5DLine%%20%d%%0A' $((at / 60)) $((at % 60)) "$i")
    plain+="Line%20$i%0D%0A"
done
end=$'\x01\x02\x03'
printf '%s' "0:no${end}1:no${end}2:no${end}3:no${end}4:no${end}" \
    "5:yes:High:Some%20Band:Hello:Greatest:300:${plain}:${synced}"$'\x02'"${end}" \
    > "$home/Some Band - Hello.lyr"

bash scripts/private-bus.sh bash -c '
    set -euo pipefail
    seconds=$1; build=$2; home=$3
    "$build/bench/fake_mpris" bench "Some Band" "Hello" "Greatest" 300 > "$home/player" &
    player=$!
    # It plays from 0 as it comes on the bus, and says so.
    until [ -s "$home/player" ]; do sleep 0.001; done
    start=$(date +%s%N)
    coproc follow { exec "$build/melvane" --home "$home" --follow; }
    melvane=$follow_PID
    # Every line is read as it comes, so its time is its arrival; the first three seconds (the
    # program starting) are not counted.
    began=""
    late=()
    while IFS= read -r -t 5 line <&"${follow[0]}"; do
        now=$(date +%s%N)
        if [ -z "$began" ]; then
            [ $(( (now - start) / 1000000 )) -lt 3000 ] && continue
            began=$now
            read -r before _ < "/proc/$melvane/schedstat"
        fi
        [ $(( (now - began) / 1000000000 )) -ge "$seconds" ] && break
        case $line in "Line "*) ;; *) continue ;; esac
        number=${line#Line }
        late+=($(( (now - start) / 1000000 - number * 2000 )))
    done
    read -r after _ < "/proc/$melvane/schedstat"
    ended=$(date +%s%N)
    kill "$melvane" "$player"
    wall=$(( (ended - began) / 1000000 ))
    percent=$(awk -v u="$((after - before))" -v w="$wall" "BEGIN { printf \"%.3f\", 100 * u / 1e6 / w }")
    sorted=$(printf "%s\n" "${late[@]}" | sort -n)
    median=$(sed -n "$(( (${#late[@]} + 1) / 2 ))p" <<<"$sorted")
    echo "== melvane --follow for $((wall / 1000)) s: ${#late[@]} lines, lateness min $(head -n1 <<<"$sorted") ms, median $median ms, max $(tail -n1 <<<"$sorted") ms; ${percent}% of one core"
    awk -v p="$percent" "BEGIN { exit !(p < 0.5) }"
' _ "$seconds" "$build" "$home"
