#!/usr/bin/env bash
# Installs the Debian 12 packages Melvane needs to build, run and test. Safe to run again.
set -euo pipefail

packages=(
    cmake g++ make pkgconf
    qt6-base-dev qt6-svg-dev libqt6svg6 qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev
    libxcb1-dev libxcb-icccm4-dev libxcb-ewmh-dev
    xvfb xauth dbus-daemon
    poppler-utils trayer xdotool x11-utils imagemagick openbox
    clang-14 libclang-rt-14-dev
    desktop-file-utils appstream dpkg-dev mandoc
    hyperfine curl
    libssl3 ca-certificates openssl libssl-dev
    libtag1-dev flac vorbis-tools lame opus-tools ffmpeg python3-mutagen
    libyaml-cpp-dev
    at-spi2-core gir1.2-atspi-2.0 python3-gi
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done

if ((${#missing[@]} > 0)); then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Run as root, or install first: ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
fi
