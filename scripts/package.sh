#!/usr/bin/env bash
# Builds the Debian package dist/grand-descent_<version>_amd64.deb from a release build of the game
# and its data (build-package/), then checks it and its desktop files: desktop-file-validate,
# appstreamcli validate --no-net and lintian must report no error.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${GD_PACKAGE_BUILD_DIR:-$root/build-package}"
bash "$root/scripts/setup.sh" package
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGD_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target game -j"$(nproc)"
mkdir -p "$root/dist"
(cd "$build" && cpack -G DEB)
deb="$(ls -t "$root"/dist/grand-descent_*_amd64.deb | head -n 1)"

# Check what was installed into the package's staging tree, and the package itself.
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
dpkg-deb -x "$deb" "$stage"
echo "package: desktop-file-validate"
desktop-file-validate "$stage/usr/share/applications/grand-descent.desktop"
echo "package: appstreamcli validate --no-net"
appstreamcli validate --no-net "$stage"/usr/share/metainfo/*.metainfo.xml
echo "package: lintian"
# lintian exits non-zero on errors only (warnings are shown).
lintian --fail-on error "$deb"
echo "package: $deb"
