#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite. Widget tests run offscreen;
# the tests labelled x11 run against a private Xvfb server, the tests labelled dbus on a private
# session bus (never the machine's own). Then each fuzz harness runs for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
cd build
unset QT_QPA_PLATFORM
bash ../scripts/private-bus.sh xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --output-on-failure --timeout 300 --parallel "$(nproc)" "$@"
cd ..
bash scripts/fuzz.sh "${FUZZ_SECONDS:-3}"
