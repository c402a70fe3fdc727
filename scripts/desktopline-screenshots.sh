#!/usr/bin/env bash
# Screens of the lyrics on the desktop over a light and a dark window, a fake MPRIS player
# singing on a private session bus: under openbox on a private Xvfb server (light.png,
# dark.png), and under weston's headless Wayland compositor (wayland-light.png,
# wayland-dark.png), saved in build/desktopline-screenshots (or the folder given). BUILD names
# the build folder. Installs weston and qt6-wayland when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${BUILD:-build}")
out=$(realpath -m "${1:-$build/desktopline-screenshots}")
mkdir -p "$out"
missing=()
for package in weston qt6-wayland; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if ((${#missing[@]} > 0)); then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

bash scripts/private-bus.sh xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    openbox & wm=$!
    sleep 1
    env QT_QPA_PLATFORM=xcb "$1/tests/tools/desklineshots" "$2"
    code=$?
    kill $wm
    exit $code
' _ "$build" "$out"

runtime=$(mktemp -d)
chmod 700 "$runtime"
bash scripts/private-bus.sh env XDG_RUNTIME_DIR="$runtime" bash -c '
    set -euo pipefail
    build=$1; out=$2; runtime=$3
    weston --backend=headless-backend.so --use-pixman --socket=melvane-shots --width=1024 \
        --height=768 --debug >"$runtime/weston.log" 2>&1 &
    weston=$!
    until [ -S "$runtime/melvane-shots" ]; do sleep 0.1; done
    cd "$runtime"
    # The tool holds each scene until it is told the picture is taken.
    coproc shots {
        WAYLAND_DISPLAY=melvane-shots QT_QPA_PLATFORM=wayland \
            "$build/tests/tools/desklineshots" "$out" --wait
    }
    tool=$shots_PID
    while read -r _ name <&"${shots[0]}"; do
        sleep 1
        rm -f wayland-screenshot-*.png
        WAYLAND_DISPLAY=melvane-shots weston-screenshooter
        mv wayland-screenshot-*.png "$out/wayland-$name.png"
        echo "saved $out/wayland-$name.png"
        echo taken >&"${shots[1]}"
    done
    wait "$tool" || true
    kill "$weston"
' _ "$build" "$out" "$runtime"
rm -rf "$runtime"
