#!/bin/bash
# Builds the Debian package from the build tree and reads it back: what it
# holds, and the dependencies it declares.
#   package_check.sh CPACK BUILD_DIR APP_ID VERSION
set -euo pipefail
cpack_command=$1
build=$2
id=$3
version=$4
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$cpack_command" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log" >&2
  exit 1
}
deb=$(ls "$out"/kesp_"$version"_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
info=$(dpkg-deb -I "$deb")
status=0
expect_file() {
  if ! grep -qx "$1" <<<"$contents"; then
    echo "package_check: $deb lacks $1" >&2
    status=1
  fi
}
expect_file ./usr/bin/kesp
expect_file "./usr/share/applications/$id.desktop"
expect_file "./usr/share/metainfo/$id.metainfo.xml"
expect_file ./usr/share/doc/kesp/copyright
expect_file ./usr/share/kesp/Design/design.json
for size in 16 24 32 48 64 128 256 512; do
  expect_file "./usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
done
if ! grep -q '^\./usr/lib/kesp/kesp-.*\.so$' <<<"$contents"; then
  echo "package_check: $deb holds no modules under /usr/lib/kesp" >&2
  status=1
fi
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
for library in libvips42 libqt6widgets6 libavcodec59 tesseract-ocr-eng; do
  if ! grep -q "$library" <<<"$depends"; then
    echo "package_check: Depends names no $library: $depends" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "package_check: $(basename "$deb") holds the program, its modules, entry, metadata and icons"
exit "$status"
