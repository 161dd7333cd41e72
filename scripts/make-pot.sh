#!/usr/bin/env bash
# Writes po/dirscribe.pot, the template translators start from: every message of the program's
# sources marked for translation (_(), wxPLURAL, wxTRANSLATE). Report texts are never marked:
# a report reads the same whatever the user's language.
#   scripts/make-pot.sh [OUTPUT]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$top/po/dirscribe.pot}")
cd "$top"
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mkdir -p "$(dirname "$out")"
# Every source of the programs, wherever it is; not the tests, the benchmark or build folders.
find . \( -path ./tests -o -path ./bench -o -path './build*' -o -path ./.git \) -prune \
       -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | LC_ALL=C sort > "$out.files"
xgettext --language=C++ --from-code=UTF-8 --keyword=_ --keyword=wxPLURAL:1,2 --keyword=wxTRANSLATE \
         --keyword=wxGETTEXT_IN_CONTEXT:1c,2 --keyword=wxGETTEXT_IN_CONTEXT_PLURAL:1c,2,3 \
         --add-comments=TRANSLATORS: --package-name=Dirscribe --package-version="$version" \
         --msgid-bugs-address=dirscribe@example.com --copyright-holder="Tarnwick Software" \
         --sort-by-file --files-from="$out.files" --output="$out"
rm -f "$out.files"
echo "$(grep -c '^msgid "' "$out") messages in $out (the first is the header)"
