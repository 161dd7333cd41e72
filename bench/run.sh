#!/usr/bin/env bash
# Times the CSV listing job beside `find` on the same tree, in one run, and prints the ratio.
#   bench/run.sh [FILES] [FOLDERS] [WORK_DIR]     defaults: 200000 files in 1000 folders, /tmp
# Build first (scripts/build.sh); the tree is made once and kept in WORK_DIR for later runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
files=${1:-200000}
folders=${2:-1000}
work=${3:-/tmp}
bench="${BUILD_DIR:-$top/build}/dirscribe_bench"
tree="$work/dirscribe-bench-$files-$folders"
out="$work/dirscribe-bench-$files-$folders.csv"

[ -x "$bench" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }
if [ ! -d "$tree" ]; then
  echo "making $files files in $folders folders under $tree ..."
  "$bench" --make-tree "$tree" "$files" "$folders"
fi

# Warm the cache, then the best of three runs of each.
find "$tree" -type f -printf '%s\n' > /dev/null
"$bench" "$tree" "$out" > /dev/null

best() { sort -n | head -1; }
find_s=$(for _ in 1 2 3; do
  s=$(date +%s.%N); find "$tree" -type f -printf '%s\n' > /dev/null; e=$(date +%s.%N)
  awk -v s="$s" -v e="$e" 'BEGIN { printf "%.3f\n", e - s }'
done | best)
job_s=$(for _ in 1 2 3; do
  "$bench" "$tree" "$out" > "$out.stats"
  awk '/^seconds/ {print $2}' "$out.stats"
done | best)
report=$(cat "$out.stats")

echo "$report"
awk -v f="$find_s" -v j="$job_s" \
  'BEGIN { printf "find_seconds %.3f\njob_seconds %.3f\nratio_to_find %.2f\n", f, j, j / f }'
rm -f "$out" "$out.stats"
