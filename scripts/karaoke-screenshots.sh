#!/usr/bin/env bash
# Screens of lyrics timed word by word, with translations, following a fake MPRIS player under
# openbox on a private Xvfb server and a private session bus, the lyrics on the desktop too:
# saved as PNG files in build/karaoke-screenshots (or the folder given). BUILD names the build
# folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
out=$(realpath -m "${1:-$build/karaoke-screenshots}")
mkdir -p "$out"
bash scripts/private-bus.sh xvfb-run -a -s "-screen 0 ${SCREEN:-1024x768}x24" bash -c '
    openbox & wm=$!
    sleep 1
    env QT_QPA_PLATFORM=xcb "$1/tests/tools/karaokeshots" "$2"
    code=$?
    kill $wm
    exit $code
' _ "$build" "$out"
