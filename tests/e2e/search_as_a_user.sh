#!/usr/bin/env bash
# Melvane as a user meets it: fixture sites on loopback ports, a fresh program folder whose
# settings skip the splash, the real program on the X server of DISPLAY, an artist and a song
# typed into the search window and Enter pressed. The search must leave the expected cache file;
# screenshots of the screen are saved on the way.
#   search_as_a_user.sh MELVANE FAKESITES FIXTURES OUTPUT
set -euo pipefail
melvane=$1 fakesites=$2 fixtures=$3 out=$4
mkdir -p "$out"
home=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # Melvane saves its settings into the folder as it ends: wait for that before removing it.
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$home"
}
trap cleanup EXIT

MELVANE_FIXTURES=$fixtures "$fakesites" > "$home/ports" &
pids+=($!)
for _ in $(seq 100); do [ -s "$home/ports" ] && break; sleep 0.05; done
read -r -a ports < "$home/ports"
[ "${#ports[@]}" -eq 5 ] || { echo "the fake sites did not start" >&2; exit 1; }

{
    for i in 0 1 2 3 4; do
        printf '[source%d]\nhost = 127.0.0.1:%s\n' "$i" "${ports[$i]}"
    done
    printf '[lrclib]\nenabled = false\n'
} > "$home/melvane.conf"

# 26 lines: the search window at 150/150 pixels (2250 twips), every source on, pop-up and
# sorting on, the splash skipped, the lyrics in DejaVu Sans.
lines=(" 2250 " " 2250 " " 9270 " " 8685 " " 2250 " " 6000 " " 1" " 1" " 1" " 1" " 0" " 1" " 0"
       " 1" " 0" " 0" " 0" " 1" "DejaVu Sans" "False" "False" " 10" "False" "False" " 1" " 0")
printf '%s\r\n' "${lines[@]}" > "$home/settings.ini"

QT_QPA_PLATFORM=xcb "$melvane" --home "$home" &
pids+=($!)
window=$(xdotool search --sync --limit 1 --name '^Melvane$')
sleep 0.5
import -window root "$out/e2e-started.png"

# The artist box stands 8 pixels in and 40 down in the window.
xdotool mousemove 190 200 click 1
xdotool type --delay 20 'Some Band'
xdotool key Tab
xdotool type --delay 20 'Hello'
xdotool key Return

cache="$home/Some Band - Hello.lyr"
for _ in $(seq 200); do [ -f "$cache" ] && break; sleep 0.05; done
[ -f "$cache" ] || { echo "no cache file after the search" >&2; exit 1; }
sleep 0.3
import -window root "$out/e2e-found.png"
cmp "$cache" "$fixtures/some-band-hello.lyr"
echo "the search as a user left the expected cache file (window $window)"
