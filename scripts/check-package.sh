#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it as Debian would: lintian must
# report no error and no warning. The zsh and fish completions are read by their shells, and
# fish is asked what it offers. With --root DIR it also installs the package into a clean
# Debian 12 made there with debootstrap (reused when DIR already holds one) and runs it there:
# --version, --help, a mode without a window (which makes its XDG folders), the windows on the
# offscreen platform until SIGTERM, and the bash completion. Needs root and Debian's mirror.
#   bash scripts/check-package.sh [--root DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

root=
if [ "${1:-}" = --root ]; then
    root=${2:?--root needs a folder}
fi

need=(lintian zsh fish)
[ -n "$root" ] && need+=(debootstrap)
missing=()
for package in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
if ((${#missing[@]} > 0)); then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" \
        >/dev/null
fi

deb=$(bash scripts/package.sh | tail -n 1)
echo "== $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
echo "== lintian $(lintian --version)"
lintian --fail-on error,warning --display-info "$deb"
echo "lintian: no error, no warning"

echo "== zsh and fish completions"
zsh -n dist/completions/_melvane
fish -n dist/completions/melvane.fish
offered=$(fish --no-config -c 'source dist/completions/melvane.fish; complete -C "melvane --se"' \
    | cut -f1 | tr '\n' ' ')
echo "fish offers for 'melvane --se': $offered"
[ "$offered" = "--search --search-playing " ] || { echo "fish completion" >&2; exit 1; }

[ -n "$root" ] || exit 0

echo "== a clean Debian 12 in $root"
if [ ! -x "$root/usr/bin/apt-get" ]; then
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
fi
cat > "$root/etc/apt/sources.list" <<'SOURCES'
deb http://deb.debian.org/debian bookworm main
deb http://deb.debian.org/debian bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
SOURCES
cp /etc/resolv.conf "$root/etc/resolv.conf"
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
trap 'umount "$root/proc" 2>/dev/null || true' EXIT
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
in_root apt-get update -qq
# A root used before may hold an older build of the same version: that one goes first.
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq melvane >/dev/null 2>&1 || true
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" \
    >/dev/null
in_root dpkg -s melvane | grep -E '^(Status|Version|Depends|Recommends):'

echo "== melvane --version"
in_root melvane --version
echo "== melvane --help"
in_root melvane --help
echo "== melvane --search-playing (no session bus: no player)"
in_root rm -rf /root/.config/melvane /root/.cache/melvane
status=0
in_root melvane --search-playing || status=$?
[ "$status" = 1 ] || { echo "--search-playing ended with $status" >&2; exit 1; }
in_root test -d /root/.config/melvane
in_root test -d /root/.cache/melvane
echo "== the windows, offscreen, ended by SIGTERM after 5 s; then what is in the XDG folders"
in_root mkdir -p -m 0700 /tmp/runtime
in_root env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/runtime timeout -s TERM 5 melvane \
    || true
in_root find /root/.config /root/.cache -type f
in_root test -s /root/.config/melvane/settings.ini
echo "== bash completion of 'melvane --se' and 'melvane --home /u'"
in_root bash -c 'source /usr/share/bash-completion/completions/melvane
    COMP_WORDS=(melvane --se); COMP_CWORD=1; _melvane; echo "${COMPREPLY[*]}"
    COMP_WORDS=(melvane --home /u); COMP_CWORD=2; _melvane; echo "${COMPREPLY[*]}"'
echo "installed and ran in a clean Debian 12"
