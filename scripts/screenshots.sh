#!/usr/bin/env bash
# Draws Melvane's windows on a private Xvfb server and saves them as PNG files in
# build/screenshots (or the folder given): splash, search window compact and expanded, the
# lyrics window after a search against local fake sites, and the lyrics window following a fake
# MPRIS player on a private session bus, and the music folder's window mid-run and at its end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build >/dev/null
out=$(realpath -m "${1:-build/screenshots}")
bash scripts/private-bus.sh xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
    MELVANE_FIXTURES="$PWD/tests/fixtures" ./build/tests/tools/screenshots "$out"
