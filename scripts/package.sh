#!/usr/bin/env bash
# Builds the Debian package build-package/melvane_<version>_<arch>.deb with Debian's own build
# flags (dpkg-buildflags, every hardening feature on), its dependencies from the shared libraries
# the program links (dpkg-shlibdeps) plus those Qt loads at run time. Install it with
#   apt-get install ./build-package/melvane_*.deb
# bash scripts/check-package.sh checks it with lintian and installs it in a clean Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build-package
# Laid out as a package being built: debian/<package> beside debian/control.
root=$build/debian/melvane
rm -rf "$build/debian" "$build/root" "$build/shlibs"
rm -f "$build"/melvane_*.deb

# Debian's flags: -O2, -D_FORTIFY_SOURCE=2, -fstack-protector-strong, -Wl,-z,relro,-z,now, and
# file names in debug data relative to the source folder. CMake reads no CPPFLAGS, so they go in
# with the compiler's. NDEBUG as the tested builds have it.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) -DNDEBUG"
ldflags=$(dpkg-buildflags --get LDFLAGS)
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF "${launcher[@]}" \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
DESTDIR="$PWD/$root" cmake --install "$build" >/dev/null

# The program module (the windows and the modes that need them) is the executable's own, in a
# private folder.
module=$(cd "$root" && find usr/lib -name melvane-program.so)
[ -n "$module" ] || { echo "the program module was not installed" >&2; exit 1; }
# As dh_strip would: no debug data or notes in the shipped program.
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$root/usr/bin/melvane" \
    "$root/$module"

# Documentation as Debian policy has it: compressed, reproducibly, and the copyright beside it.
doc=$root/usr/share/doc/melvane
mkdir -p "$doc"
install -m 0644 dist/copyright "$doc/copyright"
gzip -9n < dist/changelog > "$doc/changelog.gz"
gzip -9n "$root/usr/share/man/man1/melvane.1"

version=$(dpkg-parsechangelog -l dist/changelog -S Version)
project_version=$(sed -n 's/^project(Melvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if [ "$version" != "$project_version" ]; then
    echo "dist/changelog names $version, CMakeLists.txt $project_version" >&2
    exit 1
fi
arch=$(dpkg --print-architecture)

# dpkg-shlibdeps reads a debian/control (a bare one in the build folder will do) and finds the
# package's root by its DEBIAN folder.
mkdir -p "$root/DEBIAN"
printf 'Source: melvane\n\nPackage: melvane\nArchitecture: any\n' > "$build/debian/control"
shlibs=$(cd "$build" && dpkg-shlibdeps -O debian/melvane/usr/bin/melvane "debian/melvane/$module" \
    | sed -n 's/^shlibs:Depends=//p')

find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/bin/melvane"

# Qt loads OpenSSL for HTTPS at run time, where dpkg-shlibdeps cannot see it; LRCLIB is asked
# over HTTPS and its certificate checked against the system's. On Wayland Qt needs its plugin.
cat > "$root/DEBIAN/control" <<CONTROL
Package: melvane
Version: $version
Architecture: $arch
Maintainer: Melvane developers <dev@melvane.invalid>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $shlibs, libssl3, ca-certificates
Recommends: qt6-wayland, qt6-translations-l10n
Section: sound
Priority: optional
Homepage: https://melvane.invalid/
Description: lyrics finder for the song typed or the song playing
 Melvane finds the lyrics of a song. It asks LRCLIB, an open database of
 lyrics, and up to five lyrics web sites named in its configuration, all at
 once, lists and rates what each returned and shows the lyrics picked. Every
 finished search is kept in a cache file, so the same song is answered at once
 the next time.
 .
 It follows music players that publish their song over MPRIS, on X11 and
 Wayland, scrolls lyrics with timings in step with the song, saves lyrics as
 text or LRC files, and writes lyrics files for a whole music folder. Every
 search can also be run from the command line, for scripts and status bars.
 .
 Only the artist, the title and, for a song from a player, its album and
 length are sent to LRCLIB; it can be turned off.
CONTROL
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

deb=$build/melvane_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
