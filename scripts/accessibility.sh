#!/usr/bin/env bash
# Reads the program's windows through the AT-SPI accessibility tree, as a screen reader does, and
# walks them with the keyboard alone (xdotool), on a private session bus, a private
# accessibility bus (at-spi-bus-launcher) and a private Xvfb server under openbox. The program
# runs from BUILD (default build) with a fresh --home folder that asks no service.
#   bash scripts/accessibility.sh tree   the shown tree; fails on a nameless control, a picture
#                                        that is no push button with Press, a hidden control that
#                                        takes the focus
#   bash scripts/accessibility.sh walk   Tab through both windows and every action's key
# The outputs recorded in docs/accessibility.md come from these two.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-tree}
build=$(realpath "${BUILD:-build}")
if [ -z "${MELVANE_A11Y_INSIDE:-}" ]; then
    export MELVANE_A11Y_INSIDE=1
    exec bash scripts/private-bus.sh xvfb-run -a -s "-screen 0 1280x1024x24" \
        bash "$0" "$mode"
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

# No request leaves the machine: LRCLIB off, the first site one here that never answers (a
# search runs until it is stopped), the others unnamed, the web on a closed port.
exec 3< <(exec /usr/bin/python3 -c '
import socket, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
print(s.getsockname()[1], flush=True)
held = []
while True: held.append(s.accept()[0])
')
pids+=($!)
read -r port <&3
cat > "$home/melvane.conf" <<CONF
[source0]
host = 127.0.0.1:$port
[lrclib]
enabled = false
[web]
search = 127.0.0.1:9
store = 127.0.0.1:9
CONF

/usr/libexec/at-spi-bus-launcher --launch-immediately & pids+=($!)
openbox & pids+=($!)
sleep 1
env QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$build/melvane" --home "$home" & pids+=($!)
export MELVANE_PID=$!
# Debian's Python, which has the GObject bindings.
/usr/bin/python3 scripts/accessibility.py "$mode"
