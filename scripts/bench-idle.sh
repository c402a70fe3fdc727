#!/usr/bin/env bash
# The program idle with no player: `melvane --home DIR` under a private Xvfb with openbox, on a
# private session bus, its search window shown behind another program's window (the usual case)
# and, second, as the active window. After the start has settled, the context switches of its
# threads (/proc/PID/task/*/status, voluntary and not) and its processor time (/proc/PID/stat)
# are counted for IDLE_SECONDS (60). Prints the figures; the target is no periodic wake-up.
# Expects a build in build/ (scripts/bench.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
idle=${IDLE_SECONDS:-60}

for where in behind active; do
    bash scripts/private-bus.sh xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
        set -euo pipefail
        idle=$1
        where=$2
        home=$(mktemp -d)
        openbox >/dev/null 2>&1 &
        wm=$!
        QT_QPA_PLATFORM=xcb build/melvane --home "$home" >/dev/null 2>&1 &
        melvane=$!
        until xdotool search --limit 1 --name "^Melvane$" >/dev/null 2>&1; do sleep 0.1; done
        other=
        if [ "$where" = behind ]; then
            build/bench/fake_winamp "Another program" other &
            other=$!
            until xdotool search --limit 1 --name "^Another program$" >/dev/null 2>&1; do
                sleep 0.1
            done
            # The search window comes after the splash and takes the focus: the other program
            # is put in front once the start is over.
            sleep 10
            xdotool search --limit 1 --name "^Another program$" windowactivate --sync
        fi
        # The splash, the first paint and the thread pool Qt starts with it are over by then.
        sleep 40
        switches() { awk "/ctxt_switches/ { s += \$2 } END { print s }" "$1"; }
        declare -A before
        for task in /proc/$melvane/task/*; do before[${task##*/}]=$(switches "$task/status"); done
        read -r -a stat0 < "/proc/$melvane/stat"
        sleep "$idle"
        read -r -a stat1 < "/proc/$melvane/stat"
        counted=0
        for task in /proc/$melvane/task/*; do
            counted=$((counted + $(switches "$task/status") - ${before[${task##*/}]:-0}))
        done
        kill "$melvane" $other "$wm"
        used=$(( (stat1[13] + stat1[14]) - (stat0[13] + stat0[14]) ))
        awk -v n="$counted" -v u="$used" -v t="$(getconf CLK_TCK)" -v s="$idle" -v w="$where" "BEGIN {
            printf \"== idle with no player, %s, %d s: %d context switches (%.2f a second), %.3f%% of one core\n\",
                   w == \"behind\" ? \"behind another window\" : \"the active window\", s, n, n / s, 100 * u / t / s }"
    ' _ "$idle" "$where" 2>&1 | grep '^=='
done
