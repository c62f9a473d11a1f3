#!/usr/bin/env bash
# The Debian package of a build: packed by cpack, unpacked into a scratch root (dpkg -x),
# its program answers --version with the version, and its desktop entry and AppStream
# metadata pass their validators.
# Usage: test_package.sh <build folder> <expected version text>
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)"; exit 1; }
done

(cd "$build" && cpack -G DEB -B "$scratch/packages" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
package=$(ls "$scratch"/packages/*.deb)
echo "packed: $(basename "$package")"
case "$(basename "$package")" in
  *"_${version}_"*) ;;
  *) echo "FAIL: the package's name does not carry $version"; exit 1 ;;
esac
dpkg-deb -f "$package" Depends | grep -q 'libmpv2' || { echo "FAIL: no dependency on libmpv2"; exit 1; }

dpkg -x "$package" "$scratch/root"
answer=$("$scratch/root/usr/bin/ZarvioPlayer" --version)
echo "--version: $answer"
[ "$answer" = "Zarvio Player $version" ] || { echo "FAIL: expected Zarvio Player $version"; exit 1; }

desktop-file-validate "$scratch/root/usr/share/applications/app.zarvio.Player.desktop"
[ -f "$scratch/root/usr/share/icons/hicolor/scalable/apps/app.zarvio.Player.svg" ] || { echo "FAIL: no icon"; exit 1; }
appstreamcli validate --no-net "$scratch/root/usr/share/metainfo/app.zarvio.Player.metainfo.xml"
echo "PASS"
