#!/usr/bin/env bash
# Photographs the main window and the About box on a private virtual display, the way the program
# starts and opens them: screenshots/form.png and screenshots/about.png (or the folder given).
#   scripts/screenshots.sh [FOLDER]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$top/build}
out=$(realpath -m "${1:-$top/screenshots}")
"$top/scripts/install-deps.sh" --test
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  mkdir -p "$build_dir"
  cmake -S "$top" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build_dir/configure.log" 2>&1 \
    || { cat "$build_dir/configure.log"; exit 1; }
fi
cmake --build "$build_dir" --target gui_tests -j "$(nproc)"
"$top/scripts/with-test-desktop.sh" "$build_dir/gui_tests" --screenshots="$out"
