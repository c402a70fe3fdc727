#!/usr/bin/env bash
# Runs a command on a private D-Bus session bus of its own, which ends with it. The D-Bus tests
# run only on a bus started this way (MELVANE_TEST_BUS names it), never on the machine's own.
# Example: bash scripts/private-bus.sh ctest -L dbus
set -euo pipefail
exec dbus-run-session -- bash -c 'export MELVANE_TEST_BUS="$DBUS_SESSION_BUS_ADDRESS"; exec "$@"' \
    melvane-private-bus "$@"
