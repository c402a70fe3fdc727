#!/usr/bin/env bash
# Prints a melvane.conf naming the five loopback ports given as the five lyrics sites, with
# LRCLIB off: what the speed scripts run the program against.
set -euo pipefail
i=0
for port in "$@"; do
    printf '[source%d]\nhost = 127.0.0.1:%s\n' "$i" "$port"
    i=$((i + 1))
done
printf '[lrclib]\nenabled = false\n'
