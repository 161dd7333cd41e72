#!/usr/bin/env bash
# Installs the Debian packages Dirscribe needs that this machine lacks, and says which.
#   scripts/install-deps.sh          what building and running the program needs
#   scripts/install-deps.sh --package  the same, plus what making the Debian package needs
#   scripts/install-deps.sh --test   the same, plus what the test suite needs (package checks too)
set -euo pipefail

build_pkgs=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev              # the toolkit (GTK 3 port)
  libpango1.0-dev libcairo2-dev libqpdf-dev   # the PDF report writer
  fonts-liberation2            # a face metric-compatible with Helvetica for PDF reports
  fonts-vlgothic               # Japanese glyphs for names in PDF reports
  xdg-utils                    # opens finished reports in the default viewer
  libgtk-3-dev                 # the window code names its controls for screen readers (ATK)
)
package_pkgs=(
  dpkg-dev file                # Debian's build flags, and CPack's dependency computation
)
test_pkgs=(
  googletest libgtest-dev libgmock-dev
  xvfb xauth dbus dbus-daemon dunst   # a display and a notification server for the GUI tests
  poppler-utils qpdf                  # read the produced PDF files
  imagemagick                         # screenshots of the windows
  util-linux                          # setpriv, to run permission cases unprivileged
  chromium                            # reads HTML reports as a browser does (headless)
  python3
  lintian desktop-file-utils appstream appstream-compose   # check the Debian package
  gettext                             # the translation template
  locales                             # reports written under other locales
  man-db                              # checks the package and that the manual pages format without warnings
  bfs fd-find                         # the benchmark compares the listing with them
)

wanted=("${build_pkgs[@]}")
case "${1:-}" in
  --package) wanted+=("${package_pkgs[@]}") ;;
  --test) wanted+=("${package_pkgs[@]}" "${test_pkgs[@]}") ;;
esac

missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every needed package is installed."
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root, or install sudo" >&2; exit 1; }
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
