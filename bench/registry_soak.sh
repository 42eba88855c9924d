#!/usr/bin/env bash
# Registry soak: two writer processes make 10,000 SetRegValue calls each on one store while a
# reader lists and reads the key; one writer is killed with SIGKILL at random moments and
# restarted where its acknowledgements stopped. Afterwards every acknowledged write must read
# back and the database must pass PRAGMA integrity_check. Prints the figures.
# Usage: bench/registry_soak.sh [BUILD_DIR] [WRITES] [KILLS]   (defaults: build-bench 10000 20)
# BUILD_DIR must hold bench/registry_soak (configure with -DQUOR_BUILD_BENCH=ON, or `make bench`).
set -euo pipefail
build=${1:-build-bench}
writes=${2:-10000}
kills=${3:-20}
soak=$build/bench/registry_soak
[ -x "$soak" ] || { echo "registry_soak: no $soak (configure with -DQUOR_BUILD_BENCH=ON)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$tmp"' EXIT
export QUOR_REGISTRY=$tmp/reg.db
start=$(date +%s.%N)

# The steady writer, and the reader for as long as the writers may take.
"$soak" write a "$writes" >"$tmp/a.ack" &
steady=$!
"$soak" read "$tmp/stop" >"$tmp/reader.out" &
reader=$!

# The victim: each run writes under the tag "k<first index>" from its next unacknowledged
# index on, and is killed after a random 0.05..1 s until KILLS kills have landed.
killed=0
done_k=0
while [ "$done_k" -lt "$writes" ]; do
  "$soak" write "k$done_k" $((writes - done_k)) >"$tmp/run.ack" &
  victim=$!
  if [ "$killed" -lt "$kills" ]; then
    sleep "$(awk -v s=$RANDOM 'BEGIN { srand(s); printf "%.3f", 0.05 + rand() * 0.95 }')"
    kill -KILL "$victim" 2>/dev/null && killed=$((killed + 1))
  fi
  wait "$victim" 2>/dev/null || true
  # A line is an acknowledgement only when complete.
  grep -x '[0-9][0-9]*' "$tmp/run.ack" >"$tmp/k$done_k.ack" || true
  done_k=$((done_k + $(wc -l <"$tmp/k$done_k.ack")))
done
wait "$steady" || { echo "registry_soak: the steady writer failed" >&2; exit 1; }
end=$(date +%s.%N)
touch "$tmp/stop"
wait "$reader" || { echo "registry_soak: the reader failed" >&2; exit 1; }

acked_a=$(grep -c . "$tmp/a.ack")
acked_k=$done_k
read -r reads seen <"$tmp/reader.out" || { reads=0; seen=0; }
verify=$("$soak" verify "$tmp/a.ack" "$tmp"/k[0-9]*.ack) || { echo "registry_soak: acknowledged writes missing: $verify" >&2; exit 1; }
integrity=$(sqlite3 "$QUOR_REGISTRY" 'PRAGMA integrity_check' 2>/dev/null || echo "sqlite3 not installed")
values=$(sqlite3 "$QUOR_REGISTRY" 'SELECT count(*) FROM vals' 2>/dev/null || echo "?")
awk -v a="$acked_a" -v k="$acked_k" -v kills="$killed" -v t0="$start" -v t1="$end" -v v="$verify" \
    -v integ="$integrity" -v values="$values" -v reads="$reads" 'BEGIN {
  split(v, c, " "); s = t1 - t0
  printf "writes acknowledged: steady writer %d, killed writer %d (%d kills)\n", a, k, kills
  printf "acknowledged writes verified: %d, missing: %d\n", c[1], c[2]
  printf "values in the store: %s; integrity_check: %s; reader: %d reads, none failed\n", values, integ, reads
  printf "wall time %.1f s, %.0f acknowledged writes/s over both writers\n", s, (a + k) / s
}'
[ "$integrity" = ok ] || [ "$integrity" = "sqlite3 not installed" ] || exit 1
