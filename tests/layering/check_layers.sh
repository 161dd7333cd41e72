#!/usr/bin/env bash
# Fails when the headless core reaches up into a front end: a core source that includes a window
# header (of the toolkit or of this program), or a core-only program that links a GUI library.
#   check_layers.sh SOURCE_DIR [CORE_ONLY_BINARY...]
set -uo pipefail
top=$1
shift
cd "$top" || exit 2

# The core: the text and path services, the report documents, the listing engine and the job.
core_files=$(ls Common/*.h Common/*.cpp; find Common/reports app/listing -type f)

# Toolkit headers the core may use: the base and XML libraries only.
allowed_wx='^wx/(arrstr|cmdline|datetime|defs|dir|ffile|file|filefn|filename|init|intl|log|mstream|stdpaths|stopwatch|strconv|string|tokenzr|utils|xml/xml)\.h$'
# Headers of this program that belong to a front end.
front_end='^(app/[^/]+\.h|Common/gui/|controls/|resources/|cli/)'

failures=0
for file in $core_files; do
  while IFS= read -r header; do
    if [[ $header == wx/* ]]; then
      [[ $header =~ $allowed_wx ]] && continue
    elif [[ ! $header =~ $front_end ]]; then
      continue
    fi
    echo "layering: $file includes $header, which belongs to a front end"
    failures=$((failures + 1))
  done < <(sed -n -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/p' "$file")
done

for binary in "$@"; do
  if ldd "$binary" | grep -E 'libgtk|libgdk-|wx_gtk' ; then
    echo "layering: $binary links a GUI library (above)"
    failures=$((failures + 1))
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "layering: $failures violation(s)"
  exit 1
fi
echo "layering: the core includes and links no front end"
