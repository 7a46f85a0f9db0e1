#!/usr/bin/env bash
# Builds a Release and writes the Debian package dist/quorvane_<version>_amd64.deb, then lets
# lintian check it when lintian is installed. Install it with: sudo apt install ./dist/quorvane_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
mkdir -p dist
(cd build/release && cpack -G DEB -D CPACK_OUTPUT_FILE_PREFIX="$PWD/../../dist")
package=$(ls -t dist/quorvane_*.deb | head -n 1)
echo "== $package"
dpkg-deb --field "$package" Package Version Depends Recommends Installed-Size
if command -v lintian > /dev/null; then
    echo "== lintian $package"
    lintian --tag-display-limit 0 "$package" || true
fi
