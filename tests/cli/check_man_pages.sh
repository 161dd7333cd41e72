#!/usr/bin/env bash
# Fails when man finds anything to warn about in a manual page, when a page shows nothing, or
# when its header names another version than the program's.
#   check_man_pages.sh VERSION PAGE...
set -uo pipefail
version=$1
shift
failures=0
for page in "$@"; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
  if [ -n "$warnings" ] || [ -z "$text" ]; then
    echo "man pages: $page:"
    echo "${warnings:-(no text)}"
    failures=$((failures + 1))
  fi
  if ! grep -q "^\.TH .* \"Dirscribe $version\"" "$page"; then
    echo "man pages: $page does not name version $version in its .TH line"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "man pages: $# formatted without warnings"
exit "$failures"
