#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (the GUI tests on a private virtual desktop).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" --test
"$top/scripts/build.sh" -DDIRSCRIBE_TESTS=ON
cd "${BUILD_DIR:-$top/build}"
"$top/scripts/with-test-desktop.sh" ctest --output-on-failure -j "$(nproc)" "$@"
