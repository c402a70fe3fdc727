#!/usr/bin/env bash
# Screens of the program's first start (no settings.ini, the stock melvane.conf, a fake MPRIS
# player playing a song from a file) before and after the search auto-get starts, and the marks
# of six named sources, under openbox on a private Xvfb server and a private session bus, saved
# as PNG files in build/first-run-screenshots (or the folder given). BUILD names the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
out=$(realpath -m "${1:-$build/first-run-screenshots}")
mkdir -p "$out"
bash scripts/private-bus.sh xvfb-run -a -s "-screen 0 ${SCREEN:-1024x768}x24" bash -c '
    openbox & wm=$!
    sleep 1
    env QT_QPA_PLATFORM=xcb MELVANE_FIXTURES="$PWD/tests/fixtures" \
        "$1/tests/tools/firstrunshots" "$2"
    code=$?
    kill $wm
    exit $code
' _ "$build" "$out"
