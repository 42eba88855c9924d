#!/usr/bin/env bash
# Runs every benchmark program of the build and prints, per operation, our time, the peer's
# time and the ratio peer/ours (above 1: we are faster).
# Usage: bench/compare.sh [BUILD_DIR] [--benchmark_filter=...]
set -euo pipefail
build=${1:-build}
shift || true
shopt -s nullglob
progs=("$build"/bench/*_bench)
if [ ${#progs[@]} -eq 0 ]; then
  echo "compare: no benchmark programs under $build/bench (configure with -DQUOR_BUILD_BENCH=ON)" >&2
  exit 1
fi
for prog in "${progs[@]}"; do
  echo "== $(basename "$prog")"
  "$prog" --benchmark_format=csv "$@" 2>/dev/null | awk -F, '
    /^"(ours|peer)\// {
      name = $1; gsub(/"/, "", name)
      side = substr(name, 1, 4); op = substr(name, 6)
      t[side, op] = $4; unit[op] = $5
      if (!(op in seen)) { seen[op] = 1; order[++n] = op }
    }
    END {
      printf "%-40s %14s %14s %8s\n", "operation", "ours", "peer", "ratio"
      for (i = 1; i <= n; i++) {
        op = order[i]; o = t["ours", op]; p = t["peer", op]
        r = (o > 0 && p > 0) ? sprintf("%.2f", p / o) : "-"
        printf "%-40s %11.1f %s %11.1f %s %8s\n", op, o, unit[op], p, unit[op], r
      }
    }'
done
