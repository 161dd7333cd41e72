#!/usr/bin/env bash
# Fails when man finds anything to warn about in a manual page, or the page shows nothing.
#   check_man_pages.sh PAGE...
set -uo pipefail
failures=0
for page in "$@"; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
  if [ -n "$warnings" ] || [ -z "$text" ]; then
    echo "man pages: $page:"
    echo "${warnings:-(no text)}"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "man pages: $# formatted without warnings"
exit "$failures"
