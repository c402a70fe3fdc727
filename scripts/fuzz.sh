#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (address and undefined-behaviour sanitizers) into
# build-fuzz/ and runs each for the given number of seconds (default 60) on a copy of its
# committed seed corpus. A crash, leak, hang or sanitizer report fails the run and leaves the
# input that caused it in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/install-deps.sh
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMELVANE_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target fuzzers
mkdir -p build-fuzz/findings
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for harness in cutting listing cache settings title request lrc lyricsfile; do
    work=build-fuzz/corpus/$harness
    mkdir -p "$work"
    echo "fuzz_$harness: ${seconds} s"
    log=build-fuzz/fuzz_$harness.log
    if ! build-fuzz/fuzz/fuzz_$harness -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len=65536 -artifact_prefix=build-fuzz/findings/$harness- \
        "$work" "fuzz/corpus/$harness" > "$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz_$harness found a fault; the input is in build-fuzz/findings/" >&2
        exit 1
    fi
    grep -E 'DONE' "$log" || true
done
echo "all fuzzers ran clean"
