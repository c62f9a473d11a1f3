#!/usr/bin/env bash
# The Debian package of a build: packed by cpack, unpacked into a scratch root (dpkg -x),
# it depends on what the program loads at run time (libmpv, the fonts it draws with), its
# program answers --version with the version, its window carries the icon and the class
# the desktop entry names, and its desktop entry and AppStream metadata pass their validators.
# Usage: test_package.sh <build folder> <expected version text>
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli xvfb-run; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)"; exit 1; }
done

(cd "$build" && cpack -G DEB -B "$scratch/packages" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
package=$(ls "$scratch"/packages/*.deb)
echo "packed: $(basename "$package")"
case "$(basename "$package")" in
  *"_${version}_"*) ;;
  *) echo "FAIL: the package's name does not carry $version"; exit 1 ;;
esac
depends=$(dpkg-deb -f "$package" Depends)
# Roboto: the Material style's face; the emoji font: flags in channel names.
for needed in libmpv2 fonts-roboto-unhinted fonts-noto-color-emoji libqt6svg6; do
  tr ',' '\n' <<<"$depends" | grep -qE "^ *$needed( |$)" || { echo "FAIL: no dependency on $needed"; exit 1; }
done

dpkg -x "$package" "$scratch/root"
answer=$("$scratch/root/usr/bin/ZarvioPlayer" --version)
echo "--version: $answer"
[ "$answer" = "Zarvio Player $version" ] || { echo "FAIL: expected Zarvio Player $version"; exit 1; }

# Under an X server of its own: the window's icon and class.
mkdir "$scratch/home"
xvfb-run -a -s "-screen 0 1280x800x24" "$(dirname "$0")/check_window.sh" "$scratch/root/usr/bin/ZarvioPlayer" "$scratch/home"

desktop-file-validate "$scratch/root/usr/share/applications/app.zarvio.Player.desktop"
[ -f "$scratch/root/usr/share/icons/hicolor/scalable/apps/app.zarvio.Player.svg" ] || { echo "FAIL: no icon"; exit 1; }
appstreamcli validate --no-net "$scratch/root/usr/share/metainfo/app.zarvio.Player.metainfo.xml"
echo "PASS"
