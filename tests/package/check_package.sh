#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it as a distribution would: lintian,
# the desktop entry, the AppStream metadata and its composition into a catalog, the theme icons,
# the manual pages, the hardening of the binaries and the package's file list.
#   tests/package/check_package.sh SOURCE_DIR PACKAGE_BUILD_DIR
set -uo pipefail
top=$1
export PACKAGE_BUILD_DIR=$2
work=$(mktemp -d -t dirscribe-package-XXXXXX)
trap 'rm -rf "$work"' EXIT

failures=0
check() { # check NAME OK? DETAILS...
  local name=$1 ok=$2
  shift 2
  if [ "$ok" = 0 ]; then
    printf 'ok    %s\n' "$name"
  else
    printf 'FAIL  %s\n' "$name"
    [ $# -gt 0 ] && printf '%s\n' "$@" | sed 's/^/        /'
    failures=$((failures + 1))
  fi
}

deb=$("$top/scripts/package.sh" 2> "$work/package.log" | tail -n 1)
if [ ! -f "$deb" ]; then
  cat "$work/package.log"
  echo "FAIL  scripts/package.sh made no package"
  exit 1
fi
echo "package: $deb"
stage=$work/stage
dpkg-deb -x "$deb" "$stage"

# The command-line program and the manual pages are part of the package once their sources are.
bins=(dirscribe)
[ -f "$top/cli/CMakeLists.txt" ] && bins+=(dirscribe-list)
pages=()
for page in "$top"/man/*.[1-8]; do
  [ -f "$page" ] && pages+=("$(basename "$page")")
done

# --- lintian: no error, no warning. A binary whose manual page is not written yet is the one
# known gap, and only while man/ lacks that page.
lintian --tag-display-limit 0 "$deb" > "$work/lintian.txt" 2>&1
bad=$(grep -E '^[EW]: ' "$work/lintian.txt" || true)
pending=()
for bin in "${bins[@]}"; do
  [ -f "$top/man/$bin.1" ] && continue
  pending+=("$bin")
  bad=$(printf '%s\n' "$bad" | grep -vxF "W: dirscribe: no-manual-page [usr/bin/$bin]" || true)
done
[ ${#pending[@]} -gt 0 ] && echo "note  no manual page written yet for: ${pending[*]}"
[ -z "$bad" ]; check "lintian: no E: or W: line" $? "$bad"

# --- control fields
field() { dpkg-deb -f "$deb" "$1"; }
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
[ "$(field Package)" = dirscribe ] && [ "$(field Version)" = "$version" ] && [ "$(field Section)" = utils ]
check "control: name dirscribe, version $version from project(), section utils" $? \
      "$(field Package) $(field Version) $(field Section)"
depends=$(field Depends)
[[ $depends == *libwxgtk3.2-1* && $depends == *libqpdf* && $depends == *libc6* ]]
check "control: dependencies computed from the binaries" $? "$depends"
[ "$(field Description | wc -l)" -ge 3 ]
check "control: summary and long description" $? "$(field Description)"

# --- the file list
{
  for bin in "${bins[@]}"; do echo "usr/bin/$bin"; done
  echo usr/share/applications/dirscribe.desktop
  echo usr/share/doc/dirscribe/changelog.gz
  echo usr/share/doc/dirscribe/copyright
  for size in 16 24 32 48 64 128 256; do echo "usr/share/icons/hicolor/${size}x${size}/apps/dirscribe.png"; done
  for page in "${pages[@]}"; do echo "usr/share/man/man${page##*.}/$page.gz"; done
  echo usr/share/metainfo/com.example.dirscribe.metainfo.xml
} | sort > "$work/expected.txt"
(cd "$stage" && find . -type f -o -type l | sed 's|^\./||' | sort) > "$work/files.txt"
diff -u "$work/expected.txt" "$work/files.txt" > "$work/files.diff"
check "file list" $? "$(cat "$work/files.diff")"

# --- binaries: stripped and hardened (PIE, full RELRO with bind-now, fortified calls)
for bin in "${bins[@]}"; do
  exe=$stage/usr/bin/$bin
  problems=()
  # (The whole output is read first: grep -q leaving early would break the pipe under pipefail.)
  has() { local text; text=$("${@:2}"); grep -qE "$1" <<< "$text"; }
  has ', stripped' file "$exe" || problems+=("not stripped")
  has 'Type:.*DYN' readelf -hW "$exe" || problems+=("not position independent")
  has GNU_RELRO readelf -lW "$exe" || problems+=("no RELRO")
  has 'BIND_NOW' readelf -dW "$exe" || problems+=("no bind-now")
  has '__[a-z_]+_chk@' readelf --dyn-syms -W "$exe" || problems+=("no fortified calls")
  [ ${#problems[@]} -eq 0 ]; check "binary $bin: stripped, PIE, RELRO, bind-now, fortified" $? "${problems[@]}"
done

# --- the changelog and the copyright file
changelog=$stage/usr/share/doc/dirscribe/changelog.gz
gzip -t "$changelog" && [[ $(zcat "$changelog" | head -n 1) == "dirscribe ($version) "* ]]
check "changelog: gzipped, newest entry is $version" $? "$(zcat "$changelog" | head -n 1)"
grep -q '^Copyright: .*Tarnwick Software' "$stage/usr/share/doc/dirscribe/copyright"
check "copyright file" $?

# --- desktop entry: valid, offered for folders, the window's class
entry=$stage/usr/share/applications/dirscribe.desktop
out=$(desktop-file-validate "$entry" 2>&1); [ -z "$out" ]
check "desktop-file-validate" $? "$out"
missing=()
for line in 'Exec=dirscribe %f' 'MimeType=inode/directory;' 'Icon=dirscribe' 'StartupWMClass=Dirscribe'; do
  grep -qxF "$line" "$entry" || missing+=("$line")
done
grep -q '^Keywords=.' "$entry" || missing+=("Keywords=")
[ ${#missing[@]} -eq 0 ]; check "desktop entry: Exec, MimeType, Icon, StartupWMClass, Keywords" $? "${missing[@]}"

# --- AppStream: valid, and composed into a catalog component with its icon
metainfo=$stage/usr/share/metainfo/com.example.dirscribe.metainfo.xml
out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1)
check "appstreamcli validate --no-net" $? "$out"
out=$(cd "$work" && appstreamcli compose --no-color --origin=dirscribe --result-root="$work/catalog" "$stage" 2>&1)
status=$?
catalog=$(zcat "$work/catalog/usr/share/swcatalog/xml/dirscribe.xml.gz" 2>/dev/null || true)
[ $status = 0 ] && grep -q 'Success!' <<< "$out" && grep -q '<id>com.example.dirscribe</id>' <<< "$catalog" \
  && grep -q '<icon type="cached" width="64" height="64">' <<< "$catalog" \
  && [ -f "$work/catalog/usr/share/swcatalog/icons/dirscribe/64x64/com.example.dirscribe.png" ]
check "appstreamcli compose: component with its cached icon" $? "$out"

# --- icons: each a PNG of the size its folder names
wrong=()
for size in 16 24 32 48 64 128 256; do
  icon=$stage/usr/share/icons/hicolor/${size}x${size}/apps/dirscribe.png
  [[ $(file -b "$icon") == "PNG image data, $size x $size,"* ]] || wrong+=("$(file "$icon")")
done
[ ${#wrong[@]} -eq 0 ]; check "icons: 16 to 256 px at their sizes" $? "${wrong[@]}"

# --- manual pages, if written: man finds nothing to warn about
for page in "${pages[@]}"; do
  installed=$stage/usr/share/man/man${page##*.}/$page.gz
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l --warnings -E UTF-8 "$installed" 2>&1 > /dev/null)
  [ -z "$out" ]; check "man -l --warnings $page" $? "$out"
done

if [ "$failures" -gt 0 ]; then
  echo "--- lintian said:"; cat "$work/lintian.txt"
  echo "$failures check(s) failed"
  exit 1
fi
echo "every package check passed"
