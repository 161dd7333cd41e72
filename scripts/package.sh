#!/usr/bin/env bash
# Builds the Debian package of Dirscribe: a Release build for the prefix /usr with Debian's
# hardening flags, packed by CPack. Prints the path of the .deb on its last line.
#   scripts/package.sh            into build-package/ (or the folder named by PACKAGE_BUILD_DIR)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${PACKAGE_BUILD_DIR:-$top/build-package}
"$top/scripts/install-deps.sh" --package >&2

# Debian's compiler and linker flags with every hardening feature on (bindnow, PIE, fortify,
# stack protector, control-flow protection), given on every configure so that a kept build folder
# rebuilds only what changed.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
mkdir -p "$build_dir"
rm -f "$build_dir"/dirscribe_*.deb
cmake -S "$top" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
      -DDIRSCRIBE_TESTS=OFF > "$build_dir/configure.log" 2>&1 \
  || { cat "$build_dir/configure.log" >&2; exit 1; }
cmake --build "$build_dir" -j "$(nproc)" >&2
(cd "$build_dir" && cpack -G DEB > cpack.log 2>&1) || { cat "$build_dir/cpack.log" >&2; exit 1; }
deb=$(ls "$build_dir"/dirscribe_*.deb)
echo "$deb"
