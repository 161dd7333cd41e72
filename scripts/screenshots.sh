#!/usr/bin/env bash
# Photographs the main window, the About box and the progress dialog of a long job on a private
# virtual display, the way the program opens them: screenshots/form.png, about.png, progress.png and
# progress-searching.png (or in the folder given).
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
