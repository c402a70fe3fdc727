#!/usr/bin/env bash
# Screens of the lyrics window's states under openbox on a private Xvfb server, saved as PNG
# files in build/desktop-screenshots (or the folder given). BUILD names the build folder; SCREEN
# the screen size (QT_SCALE_FACTOR=2 wants SCREEN=2048x1536).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
out=$(realpath -m "${1:-$build/desktop-screenshots}")
mkdir -p "$out"
xvfb-run -a -s "-screen 0 ${SCREEN:-1024x768}x24" bash -c '
    openbox & wm=$!
    sleep 1
    env QT_QPA_PLATFORM=xcb MELVANE_FIXTURES="$PWD/tests/fixtures" "$1/tests/tools/desktopshots" "$2"
    code=$?
    kill $wm
    exit $code
' _ "$build" "$out"
