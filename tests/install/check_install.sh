#!/usr/bin/env bash
# Installs the build into a temporary prefix, lists what lands where, and checks the files a
# desktop reads with the desktop's own tools: desktop-file-validate, appstreamcli (pedantic, no
# network), mandoc and groff for the manual page, and the shells for the completions. The
# versions everything names must agree.
#   check_install.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
(cd "$prefix" && find . -type f | sort)

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

for file in bin/melvane share/melvane/version.dat share/applications/melvane.desktop \
    share/icons/hicolor/scalable/apps/melvane.svg share/icons/hicolor/48x48/apps/melvane.png \
    share/metainfo/org.melvane.melvane.metainfo.xml share/man/man1/melvane.1 \
    share/bash-completion/completions/melvane share/zsh/vendor-completions/_melvane \
    share/fish/vendor_completions.d/melvane.fish; do
    [ -f "$prefix/$file" ] || fail "missing: $file"
done

# The bitmap icon: a PNG of 48 by 48 pixels (IHDR's width and height, big-endian).
png=$prefix/share/icons/hicolor/48x48/apps/melvane.png
[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "not a PNG: $png"
[ "$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')" = "0 0 0 48 0 0 0 48" ] \
    || fail "not 48 x 48: $png"

desktop-file-validate "$prefix/share/applications/melvane.desktop" || fail "desktop entry"
grep -qx 'TryExec=melvane' "$prefix/share/applications/melvane.desktop" || fail "no TryExec"

metainfo=$prefix/share/metainfo/org.melvane.melvane.metainfo.xml
report=$(appstreamcli validate --no-net --pedantic "$metainfo") || fail "appstreamcli: $report"
echo "$report"
! grep -qE '^[EWIP]: ' <<<"$report" || fail "appstreamcli has remarks"
# Each screenshot is one of the repository's, at the size it says.
shots=0
while read -r name width height; do
    shots=$((shots + 1))
    shot=$source_dir/docs/screenshots/$name
    [ -f "$shot" ] || fail "screenshot $name is not in docs/screenshots"
    [ "$(od -An -tu4 --endian=big -j16 -N8 "$shot" | tr -s ' ' | sed 's/^ //')" = "$width $height" ] \
        || fail "screenshot $name is not $width x $height"
done < <(sed -n 's|.*width="\([0-9]*\)" height="\([0-9]*\)">https://[^<]*/screenshots/\([^<]*\)</image>.*|\3 \1 \2|p' \
    "$metainfo")
[ "$shots" -ge 1 ] || fail "the AppStream data shows no screenshot"
echo "$shots screenshots, each in docs/screenshots"

man=$prefix/share/man/man1/melvane.1
if command -v mandoc >/dev/null; then
    lint=$(mandoc -T lint "$man" 2>&1) || fail "mandoc: $lint"
    [ -z "$lint" ] || fail "mandoc: $lint"
fi
if command -v man >/dev/null && command -v groff >/dev/null; then
    # As lintian reads a manual page.
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "groff: $warnings"
fi
for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' LRCLIB ENVIRONMENT FILES; do
    grep -qx ".SH $section" "$man" || fail "the manual page has no $section"
done
for name in XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_RUNTIME_DIR settings.ini melvane.conf \
    'enabled = false'; do
    grep -q "$name" "$man" || fail "the manual page does not name $name"
done

bash -n "$prefix/share/bash-completion/completions/melvane" || fail "bash completion"
if command -v zsh >/dev/null; then zsh -n "$prefix/share/zsh/vendor-completions/_melvane" || fail zsh; fi
if command -v fish >/dev/null; then fish -n "$prefix/share/fish/vendor_completions.d/melvane.fish" || fail fish; fi

# One version everywhere: the program, the manual page, the AppStream release, the changelog.
version=$("$prefix/bin/melvane" --version)
echo "$version"
number=$(sed -n 's/^Melvane \([0-9.]*\) (Qt [0-9.]*)$/\1/p' <<<"$version")
[ -n "$number" ] || fail "--version prints: $version"
grep -q "^\.TH MELVANE 1 [0-9-]* \"Melvane $number\"" "$man" || fail "the manual page's version"
grep -q "<release version=\"$number\"" "$metainfo" || fail "no AppStream release $number"
[ "$(head -n 1 "$source_dir/dist/changelog")" = "melvane ($number) unstable; urgency=medium" ] \
    || fail "dist/changelog does not begin with $number"
[ "$(head -n 1 "$prefix/share/melvane/version.dat")" = "$number" ] || fail "version.dat"

# Every mode but the search, --version and --help is in the program module, found from the
# installed executable in the private library folder: a file that is not there is refused by
# the module's --publish.
module=$(cd "$prefix" && find lib* -name melvane-program.so)
[ -n "$module" ] || fail "missing: the program module"
echo "the program module: $module"
status=0
said=$("$prefix/bin/melvane" --home "$prefix/home" --publish "$prefix/none.lrc" 2>&1) || status=$?
[ "$status" = 2 ] && grep -q "none.lrc: no such file" <<<"$said" \
    || fail "--publish through the module ended with $status: $said"
echo "installed as expected"
