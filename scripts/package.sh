#!/usr/bin/env bash
# Builds the Debian package build-package/melvane_<version>_<arch>.deb; its dependencies come
# from the shared libraries the program links. Install it with
#   apt-get install ./build-package/melvane_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dpkg-query -W -f='${Status}' dpkg-dev 2>/dev/null | grep -q 'install ok installed' \
    || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq dpkg-dev
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-package --parallel "$(nproc)" --target melvane
(cd build-package && cpack -G DEB)
ls build-package/melvane_*.deb
