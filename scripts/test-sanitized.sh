#!/usr/bin/env bash
# Builds the whole test suite with the address and undefined-behaviour sanitizers (LeakSanitizer
# on) into build-asan/ and runs it; the x11 tests against a private Xvfb server, the dbus tests on
# a private session bus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMELVANE_SANITIZE=ON >/dev/null
cmake --build build-asan --parallel "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
cd build-asan
unset QT_QPA_PLATFORM
bash ../scripts/private-bus.sh xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --output-on-failure --timeout 600 --parallel "$(nproc)" "$@"
