#!/usr/bin/env bash
# The command line's search starts without Qt's widgets, D-Bus, TagLib, libcrypto or xcb: the
# dynamic loader would spend more than its whole search resolving them. They belong to the
# program module, loaded only for the modes that use them.
#   check_search_libraries.sh MELVANE MODULE
set -euo pipefail
program=$1
module=$2
loaded=$(ldd "$program" | awk '{ print $1 }')
echo "$loaded"
for library in libQt6Gui libQt6Widgets libQt6Svg libQt6PrintSupport libQt6DBus libdbus-1 libtag \
    libcrypto libxcb libX11 libEGL libfontconfig; do
    if grep -q "^$library\." <<<"$loaded"; then
        echo "FAILED: the executable loads $library" >&2
        exit 1
    fi
done
# The module brings them, and says which entry it offers.
# Read whole before grep looks: grep -q stops reading at the first match, and under pipefail the
# writer's SIGPIPE would fail the check now and then.
module_loads=$(ldd "$module")
grep -q 'libQt6Widgets\.' <<<"$module_loads" || { echo "FAILED: the module has no widgets" >&2; exit 1; }
module_names=$(nm -D --defined-only "$module")
grep -qw melvane_program_main <<<"$module_names" \
    || { echo "FAILED: the module exports no melvane_program_main" >&2; exit 1; }
echo "the search loads none of the program module's libraries"
