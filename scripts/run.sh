#!/usr/bin/env bash
# Installs what is missing, builds and starts Dirscribe.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
# The program alone: the test suite and its packages are the test command's business.
"$top/scripts/build.sh" -DDIRSCRIBE_TESTS=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Dirscribe is a desktop program and needs a display; none is set (DISPLAY is empty)." >&2
  echo "Start it from a desktop session, or on a virtual display: xvfb-run -a $top/build/dirscribe" >&2
  exit 1
fi
exec "$top/build/dirscribe"
