#!/usr/bin/env bash
# Builds the Debian package dist/grand-descent_<version>_amd64.deb from a release build of the game
# and its data (build-package/), then checks it and its desktop files: desktop-file-validate,
# appstreamcli validate --no-net and lintian must report no error. Beside it, the world-records
# server's own package, dist/grand-descent-records_<version>_amd64.deb, checked by lintian too.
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

# The records server: its component of the same build, laid out under /usr, with the depends the
# program's libraries need (dpkg-shlibdeps) and the game whose data it rides against.
cmake --build "$build" --target records -j"$(nproc)"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
server_stage="$(mktemp -d)"
trap 'rm -rf "$stage" "$server_stage"' EXIT
DESTDIR="$server_stage/root" cmake --install "$build" --component records --prefix /usr >/dev/null
root_dir="$server_stage/root"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root_dir/usr/bin/grand-descent-records"
mkdir -p "$server_stage/debian" "$root_dir/DEBIAN"
printf 'Source: grand-descent\n\nPackage: grand-descent-records\nArchitecture: any\n' >"$server_stage/debian/control"
shlibs="$(cd "$server_stage" && dpkg-shlibdeps -O "$root_dir/usr/bin/grand-descent-records" 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p')"
size="$(du -sk --exclude=DEBIAN "$root_dir" | cut -f1)"
cat >"$root_dir/DEBIAN/control" <<CONTROL
Package: grand-descent-records
Version: $version
Architecture: amd64
Maintainer: The Grand Descent developers <grand-descent@users.noreply.github.com>
Installed-Size: $size
Depends: $shlibs, grand-descent (= $version)
Section: net
Priority: optional
Homepage: $(sed -n 's/^GD_HOMEPAGE:STRING=//p' "$build/CMakeCache.txt")
Description: world-records server for Juno and Tali's Grand Descent
 A small HTTP server that takes the replays players upload, rides each one
 again against the installed game data, and keeps only the runs that come
 to the result they claim. It lists each player's best run per course as
 JSON and as a web page, and serves every kept replay for watching. SQLite
 or PostgreSQL; a systemd unit is included.
CONTROL
(cd "$root_dir" && find . -type f ! -path './DEBIAN/*' -printf '%P\0' | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 644 "$root_dir/DEBIAN/control" "$root_dir/DEBIAN/md5sums"
records_deb="$root/dist/grand-descent-records_${version}_amd64.deb"
dpkg-deb --root-owner-group -Zxz --build "$root_dir" "$records_deb" >/dev/null
echo "package: lintian (records server)"
lintian --fail-on error "$records_deb"
echo "package: $records_deb"
