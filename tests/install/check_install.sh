#!/usr/bin/env bash
# Installs the build into a temporary prefix, lists what lands where, and validates the desktop
# entry and the AppStream data.
#   check_install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
(cd "$prefix" && find . -type f | sort)
for file in bin/melvane share/melvane/version.dat share/applications/melvane.desktop \
    share/icons/hicolor/scalable/apps/melvane.svg share/metainfo/org.melvane.Melvane.metainfo.xml \
    share/man/man1/melvane.1; do
    [ -f "$prefix/$file" ] || { echo "missing: $file" >&2; exit 1; }
done
desktop-file-validate "$prefix/share/applications/melvane.desktop"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.melvane.Melvane.metainfo.xml"
fi
# A line of the manual page that roff would take for a request loses its words.
if command -v mandoc >/dev/null; then
    mandoc -T lint -W error "$prefix/share/man/man1/melvane.1"
fi
"$prefix/bin/melvane" --version
echo "installed as expected"
