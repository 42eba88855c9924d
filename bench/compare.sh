#!/usr/bin/env bash
# Runs every benchmark program of the build and prints, per operation, our time, the peer's
# time and the ratio peer/ours (above 1: we are faster); then runs whole processes of the quor
# tool beside their coreutils counterparts on one file, in the same form (best of three runs).
# Usage: bench/compare.sh [BUILD_DIR] [--benchmark_filter=...]
# QUOR_BENCH_MIB sets the data size of the checksum benchmarks and of the whole-process file
# (default 256), so that QUOR_BENCH_MIB=16 gives a quick run.
# feature_matrix_bench measures its peer, Python's csv module, by running python3 (the peer rows
# show "-" without it).
set -euo pipefail
build=${1:-build}
shift || true
shopt -s nullglob
progs=("$build"/bench/*_bench)
if [ ${#progs[@]} -eq 0 ]; then
  echo "compare: no benchmark programs under $build/bench (configure with -DQUOR_BUILD_BENCH=ON)" >&2
  exit 1
fi
row_format='%-40s %11.1f %s %11.1f %s %8s\n'
for prog in "${progs[@]}"; do
  echo "== $(basename "$prog")"
  "$prog" --benchmark_format=csv "$@" 2>/dev/null | awk -F, -v fmt="$row_format" '
    /^"(ours|peer)\// {
      name = $1; gsub(/"/, "", name)
      # Manually timed rows (sizes reported as times) count by their real time.
      manual = name ~ /\/manual_time/
      sub(/\/iterations:[0-9]+/, "", name); sub(/\/manual_time/, "", name)
      side = substr(name, 1, 4); op = substr(name, 6)
      t[side, op] = manual ? $3 : $4; unit[op] = $5
      if (!(op in seen)) { seen[op] = 1; order[++n] = op }
    }
    END {
      printf "%-40s %14s %14s %8s\n", "operation", "ours", "peer", "ratio"
      for (i = 1; i <= n; i++) {
        op = order[i]; o = t["ours", op]; p = t["peer", op]
        if (p == "") { printf "%-40s %11.1f %s %14s %8s\n", op, o, unit[op], "-", "-"; continue }
        r = (o > 0 && p > 0) ? sprintf("%.2f", p / o) : "-"
        printf fmt, op, o, unit[op], p, unit[op], r
      }
    }'
done

# ---- Whole processes: the quor tool beside coreutils on the same file.
quor="$build/tools/quor/quor"
if [ ! -x "$quor" ] || ! command -v base64 >/dev/null; then
  echo "compare: skipping the whole-process runs (need $quor and coreutils base64)" >&2
  exit 0
fi
mib=${QUOR_BENCH_MIB:-256}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
head -c $((mib << 20)) /dev/urandom >"$tmp/data"
base64 -w 60 "$tmp/data" >"$tmp/data.b64"  # LF line ends: both decoders take them

# Best wall time in ms of three runs of "$@" < $1 > /dev/null.
best_ms() {
  local input=$1 best="" start end us
  shift
  for _ in 1 2 3; do
    start=$(date +%s%N)
    "$@" <"$input" >/dev/null
    end=$(date +%s%N)
    us=$(((end - start) / 1000))
    if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
  done
  echo "$best"
}

# One table row: operation, input, our command, the peer's command (as one string each).
process_row() {
  local op=$1 input=$2 ours peer
  # shellcheck disable=SC2086 # the commands are word lists
  ours=$(best_ms "$input" $3)
  # shellcheck disable=SC2086
  peer=$(best_ms "$input" $4)
  awk -v fmt="$row_format" -v op="$op" -v o="$ours" -v p="$peer" 'BEGIN {
    r = (o > 0 && p > 0) ? sprintf("%.2f", p / o) : "-"
    printf fmt, op, o / 1000, "ms", p / 1000, "ms", r
  }'
}

echo "== quor beside coreutils (whole process, best of 3)"
printf "%-40s %14s %14s %8s\n" "operation" "ours" "peer" "ratio"
process_row "base64 --wrap / base64 -w 60 $mib MiB" "$tmp/data" "$quor base64 --wrap" "base64 -w 60"
process_row "base64 -d $mib MiB" "$tmp/data.b64" "$quor base64 -d" "base64 -d"

# Median wall time in ms of each of two commands over $1 runs taken in turn (ours, peer, ours,
# ...), so that both see the same machine load: prints "OURS PEER" in microseconds.
alternating_medians() {
  local runs=$1 input=$2 ours=$3 peer=$4 start end
  local -a o=() p=()
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    # shellcheck disable=SC2086 # the commands are word lists
    $ours <"$input" >/dev/null
    end=$(date +%s%N)
    o+=($(((end - start) / 1000)))
    start=$(date +%s%N)
    # shellcheck disable=SC2086
    $peer <"$input" >/dev/null
    end=$(date +%s%N)
    p+=($(((end - start) / 1000)))
  done
  echo "$(printf '%s\n' "${o[@]}" | sort -n | sed -n "$((runs / 2 + 1))p")" \
    "$(printf '%s\n' "${p[@]}" | sort -n | sed -n "$((runs / 2 + 1))p")"
}

# quor csv sort beside GNU sort: 1,000,000 lines of 5 comma-separated fields, sorted on each
# field ignoring case; one row per field, the median of five runs of each, taken in turn.
awk 'function w(  s, n, k) { n = 3 + int(rand() * 10); s = ""; for (k = 0; k < n; k++) s = s substr(L, 1 + int(rand() * 52), 1); return s }
BEGIN { L = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"; srand(7)
  for (i = 0; i < 1000000; i++) printf "%s,%d,%s,%.6f,%s\n", w(), int(rand() * 1e6), w(), rand(), w() }' >"$tmp/lines.csv"
echo "== quor csv sort beside LC_ALL=C sort -f (whole process, median of 5 alternating runs)"
printf "%-40s %14s %14s %8s\n" "operation" "ours" "peer" "ratio"
for col in 1 2 3 4 5; do
  read -r ours peer < <(alternating_medians 5 "$tmp/lines.csv" "$quor csv sort --by $col" \
    "env LC_ALL=C sort -f -t, -k$col,$col")
  awk -v fmt="$row_format" -v op="csv sort --by $col / sort -f -k$col,$col 1M" -v o="$ours" -v p="$peer" 'BEGIN {
    printf fmt, op, o / 1000, "ms", p / 1000, "ms", (o > 0 && p > 0) ? sprintf("%.2f", p / o) : "-"
  }'
done
echo "== quor beside coreutils (whole process, best of 3)"
printf "%-40s %14s %14s %8s\n" "operation" "ours" "peer" "ratio"

# quor count beside sort | uniq -c: 1,000,000 lines, 50,000 distinct ones.
awk 'BEGIN { srand(11); for (i = 0; i < 1000000; i++) printf "entry %d: some words here\n", int(rand() * 50000) }' >"$tmp/count.txt"
printf 'LC_ALL=C sort | LC_ALL=C uniq -c\n' >"$tmp/sort_uniq.sh"
process_row "count / sort | uniq -c 1M lines" "$tmp/count.txt" "$quor count" "sh $tmp/sort_uniq.sh"

# quor text count / tail beside wc -l / tail on the same 1,000,000 lines (named files).
process_row "text count / wc -l 1M lines" /dev/null "$quor text count $tmp/count.txt" "wc -l $tmp/count.txt"
process_row "text tail / tail -n 10 1M lines" /dev/null "$quor text tail $tmp/count.txt" "tail -n 10 $tmp/count.txt"

# quor copy beside cp and cp -r: one file of QUOR_BENCH_COPY_MIB MiB (default 1024) and a tree of
# QUOR_BENCH_COPY_FILES small files (default 10000) in directories of 100; the destination is
# removed and the disk synced (untimed) before each run, so that no run pays for the writeback
# of the one before; runs alternate, the median of three is printed.
# QUOR_BENCH_COPY_DIR puts source and copies elsewhere: on a disk shared with other work the
# writeback makes single runs vary a lot; a tmpfs (/dev/shm) measures the copying itself.
copy_mib=${QUOR_BENCH_COPY_MIB:-1024}
copy_files=${QUOR_BENCH_COPY_FILES:-10000}
cdir=$(mktemp -d "${QUOR_BENCH_COPY_DIR:-$tmp}/quor-copy.XXXXXX")
trap 'rm -rf "$tmp" "$cdir"' EXIT
head -c $((copy_mib << 20)) /dev/urandom >"$cdir/copy.bin"
mkdir -p "$cdir/copytree"
(cd "$cdir/copytree" && for ((i = 0; i < copy_files; i++)); do
  ((i % 100 == 0)) && mkdir -p "d$((i / 100))"
  printf 'small file %d\n' "$i" >"d$((i / 100))/f$i.txt"
done)
# copy_row NAME SOURCE ARGS-OF-CP: ours is `quor copy SOURCE DEST`, the peer `cp ARGS SOURCE DEST`.
copy_row() {
  local op=$1 src=$2 cp_args=$3 start end
  local -a o=() p=()
  for _ in 1 2 3; do
    rm -rf "$cdir/copy.out" && sync
    start=$(date +%s%N)
    "$quor" copy "$src" "$cdir/copy.out"
    end=$(date +%s%N)
    o+=($(((end - start) / 1000)))
    rm -rf "$cdir/copy.out" && sync
    start=$(date +%s%N)
    # shellcheck disable=SC2086 # the options are a word list
    cp $cp_args "$src" "$cdir/copy.out"
    end=$(date +%s%N)
    p+=($(((end - start) / 1000)))
  done
  rm -rf "$cdir/copy.out"
  awk -v fmt="$row_format" -v op="$op" -v o="$(printf '%s\n' "${o[@]}" | sort -n | sed -n 2p)" \
    -v p="$(printf '%s\n' "${p[@]}" | sort -n | sed -n 2p)" 'BEGIN {
    printf fmt, op, o / 1000, "ms", p / 1000, "ms", (o > 0 && p > 0) ? sprintf("%.2f", p / o) : "-"
  }'
}
echo "== quor copy beside cp (whole process, median of 3 alternating runs)"
printf "%-40s %14s %14s %8s\n" "operation" "ours" "peer" "ratio"
copy_row "copy / cp $copy_mib MiB file" "$cdir/copy.bin" ""
copy_row "copy / cp -r $copy_files small files" "$cdir/copytree" "-r"
