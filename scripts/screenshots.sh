#!/usr/bin/env bash
# Photographs the main window and the About box on a private virtual display:
# screenshots/form.png and screenshots/about.png (or the folder given).
#   scripts/screenshots.sh [FOLDER]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$top/build}
out=$(realpath -m "${1:-$top/screenshots}")
"$top/scripts/install-deps.sh" --test
[ -f "$build_dir/CMakeCache.txt" ] || cmake -S "$top" -B "$build_dir" > "$build_dir.cmake.log"
cmake --build "$build_dir" --target gui_tests -j "$(nproc)"
"$top/scripts/with-test-desktop.sh" "$build_dir/gui_tests" --screenshots="$out"
