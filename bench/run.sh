#!/usr/bin/env bash
# Times the listing engine beside find, bfs and fdfind on the same trees, in one run, and prints
# the ratios. Runs are interleaved (one of each per round) and the minimum of the rounds is kept,
# so a machine shared with other work still gives comparable figures.
#   bench/run.sh [FILES] [FOLDERS] [WORK_DIR]     defaults: 200000 files in 1000 folders, /tmp
# Environment: ROUNDS (default 5), DEEP (levels of the deep tree, default 200; 0 skips it),
# PDF (default 1; 0 leaves out the PDF reports, which are timed on both trees).
# Build first (scripts/build.sh); trees are made once and kept in WORK_DIR for later runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
files=${1:-200000}
folders=${2:-1000}
work=${3:-/tmp}
rounds=${ROUNDS:-5}
deep=${DEEP:-200}
pdf=${PDF:-1}
bench="${BUILD_DIR:-$top/build}/dirscribe_bench"
[ -x "$bench" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }
have() { command -v "$1" > /dev/null; }

tree="$work/dirscribe-bench-$files-$folders"
deep_tree="$work/dirscribe-bench-deep-$deep"
out="$work/dirscribe-bench-out"
mkdir -p "$out"
[ -d "$tree" ] || { echo "making $files files in $folders folders under $tree ..."; "$bench" --make-tree "$tree" "$files" "$folders"; }
[ "$deep" = 0 ] || [ -d "$deep_tree" ] || { echo "making a tree $deep folders deep ..."; "$bench" --make-deep "$deep_tree" "$deep" 100; }

declare -A best
keep() { # name seconds
  if [ -z "${best[$1]:-}" ] || awk -v a="$2" -v b="${best[$1]}" 'BEGIN { exit !(a < b) }'; then best[$1]=$2; fi
}
wall() { # seconds of a command's run, its output dropped
  local s e
  s=$(date +%s.%N); "$@" > /dev/null; e=$(date +%s.%N)
  awk -v s="$s" -v e="$e" 'BEGIN { printf "%.4f\n", e - s }'
}
declare -A stats
job() { # name start output; leaves the run's cost per file in us in last_per_file
  "$bench" "$2" "$3" > "$out/stats"
  stats[$1]=$(cat "$out/stats")
  keep "$1" "$(awk '/^seconds/ {print $2}' "$out/stats")"
  last_per_file=$(awk '$1 == "seconds" {s = $2} $1 == "files" {n = $2} END { printf "%.2f", n ? s / n * 1e6 : 0 }' "$out/stats")
}
per_file_ratios=()

tools() { # tag root
  keep "find$1" "$(wall find "$2" -type f -printf '%s\n')"
  ! have bfs || keep "bfs$1" "$(wall bfs "$2" -type f -printf '%s\n')"
  ! have fdfind || keep "fdfind$1" "$(wall fdfind -u -t f . "$2")"
}

# A warm cache for every tree before the first timed round.
for t in "$tree" "$deep_tree"; do [ -d "$t" ] && find "$t" -type f -printf '%s\n' > /dev/null; done
for _ in $(seq "$rounds"); do
  tools "" "$tree"
  job csv "$tree" "$out/list.csv"
  job txt "$tree" "$out/list.txt"
  job html "$tree" "$out/list.html"
  if [ "$deep" != 0 ]; then
    tools "_deep" "$deep_tree"
    job csv_deep "$deep_tree" "$out/deep.csv"
  fi
  if [ "$pdf" != 0 ]; then
    job pdf "$tree" "$out/list.pdf"
    if [ "$deep" != 0 ]; then
      # Right after the shallow one, so that both meet the machine in the same state: their
      # costs per file are compared round by round as well.
      shallow_per_file=$last_per_file
      job pdf_deep "$deep_tree" "$out/deep.pdf"
      per_file_ratios+=("$(awk -v d="$last_per_file" -v s="$shallow_per_file" 'BEGIN { printf "%.2f", d / s }')")
    fi
  fi
done

field() { echo "${stats[$1]}" | awk -v k="$2" '$1 == k {print $2}'; }
line() { # label name reference
  [ -n "${best[$2]:-}" ] || return 0
  local ratio="" extra=""
  [ -z "${3:-}" ] || ratio=$(awk -v a="${best[$2]}" -v b="${best[$3]}" 'BEGIN { printf "%.2fx %s", a / b, "'"$3"'" }')
  if [ -n "${stats[$2]:-}" ]; then
    extra=$(printf 'files %s, peak %s B/file (%s MiB above start)' "$(field "$2" files)" \
      "$(field "$2" peak_bytes_per_file)" "$(awk -v b="$(field "$2" peak_growth_bytes)" 'BEGIN { printf "%.1f", b / 1048576 }')")
  fi
  printf '%-10s %8.3f s  %-14s %s\n' "$1" "${best[$2]}" "$ratio" "$extra"
}
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; minimum of $rounds interleaved rounds"
echo "== $files files in $folders folders =="
line find find
line bfs bfs find
line fdfind fdfind find
line CSV csv find
line TXT txt csv
line HTML html csv
[ "$pdf" = 0 ] || line PDF pdf find
if [ "$deep" != 0 ]; then
  echo "== a tree $deep folders deep, 100 files per folder =="
  line find find_deep
  line bfs bfs_deep find_deep
  line fdfind fdfind_deep find_deep
  line CSV csv_deep find_deep
  [ "$pdf" = 0 ] || line PDF pdf_deep find_deep
fi
if [ "$pdf" != 0 ] && [ "$deep" != 0 ]; then
  # The deep tree's entries are indented far more; a file should cost about as much there.
  per_file() { awk -v s="${best[$1]}" -v n="$(field "$1" files)" 'BEGIN { printf "%.1f", s / n * 1e6 }'; }
  echo "== PDF per file: $(per_file pdf) us shallow, $(per_file pdf_deep) us deep," \
    "$(awk -v a="$(per_file pdf_deep)" -v b="$(per_file pdf)" 'BEGIN { printf "%.2fx", a / b }') =="
  echo "   deep against shallow round by round: ${per_file_ratios[*]}," \
    "median $(printf '%s\n' "${per_file_ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')x"
fi
rm -rf "$out"
