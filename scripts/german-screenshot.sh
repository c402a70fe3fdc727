#!/usr/bin/env bash
# A screen of both windows in German (LANGUAGE=de), the settings panel open and the settings
# picture's tooltip shown, under openbox on a private Xvfb server and a private session bus, with a fresh --home
# folder that asks no service. Saved as docs/screenshots/german-windows.png (or the file given).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshots/german-windows.png}")
build=$(realpath "${BUILD:-build}")
if [ -z "${MELVANE_SHOT_INSIDE:-}" ]; then
    export MELVANE_SHOT_INSIDE=1
    exec bash scripts/private-bus.sh xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$out"
fi
export XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
home=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$home" "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT
printf '[lrclib]\nenabled = false\n[web]\nsearch = 127.0.0.1:9\nstore = 127.0.0.1:9\n' \
    > "$home/melvane.conf"
openbox & pids+=($!)
sleep 1
env QT_QPA_PLATFORM=xcb LANGUAGE=de LANG=de_DE.UTF-8 "$build/melvane" --home "$home" \
    & pids+=($!)
# The splash window has the same title; the search window is the one that stays.
search=
for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name '^Melvane$' 2>/dev/null); do
        xwininfo -id "$id" | grep -q 'Height: 97$' && search=$id
    done
    [ -n "$search" ] && break
    sleep 0.2
done
[ -n "$search" ] || { echo "german-screenshot.sh: no search window" >&2; exit 1; }
xdotool windowactivate --sync "$search" windowmove --sync "$search" 20 20
xdotool key --clearmodifiers ctrl+comma
xdotool key --clearmodifiers ctrl+l
lyrics=$(xdotool search --sync --onlyvisible --name '^Melvane Liedtext$' | head -1)
xdotool windowmove --sync "$lyrics" 380 20
sleep 0.5
xdotool windowactivate --sync "$search"
# The settings picture's tooltip, with its key.
xdotool mousemove 64 99
sleep 2
import -window root -crop 1024x640+0+0 "$out"
echo "$out"
