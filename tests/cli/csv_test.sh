#!/usr/bin/env bash
# `quor csv sort` and `quor csv stats` end to end: a fixture with the awkward parts of real
# files (CRLF, a header, short and long lines, empty fields, no final line end, UTF-8), a
# differential check against GNU sort's order on random lines, and the errors.
# Usage: csv_test.sh PATH/TO/quor
set -uo pipefail
quor=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# expect NAME EXPECTED-OUTPUT COMMAND...: the command's standard output, byte for byte.
expect() {
  local name=$1 want=$2
  shift 2
  local got
  got=$("$@" | od -An -c)
  [ "$got" = "$(printf '%b' "$want" | od -An -c)" ] || fail "$name: got$got"
}

printf 'name;n;note\r\nbeta;10;x\r\nAlpha;2\r\ngamma;;z;extra\r\ndelta;7;caf\xc3\xa9' >"$tmp/f.csv"
expect "sort by name" 'name;n;note\r\nAlpha;2\r\nbeta;10;x\r\ndelta;7;caf\xc3\xa9\r\ngamma;;z;extra\r\n' \
  "$quor" csv sort --by 1 --header "$tmp/f.csv"
expect "numeric, descending" 'name;n;note\r\nbeta;10;x\r\ndelta;7;caf\xc3\xa9\r\nAlpha;2\r\ngamma;;z;extra\r\n' \
  "$quor" csv sort --by 2 --numeric --desc --header "$tmp/f.csv"
expect "standard input, no header" 'Alpha;2\r\nbeta;10;x\r\ndelta;7;caf\xc3\xa9\r\ngamma;;z;extra\r\nname;n;note\r\n' \
  "$quor" csv sort --by 1 <"$tmp/f.csv"
expect "empty input" '' "$quor" csv sort --by 1 </dev/null
expect "header only" 'h,1\n' "$quor" csv sort --by 1 --header < <(printf 'h,1\n')
expect "stats" 'count\t3\nsum\t19\nmean\t6.33333333333333\nmin\t2\nmax\t10\nskipped\t0\n' \
  "$quor" csv stats --col 2 --header "$tmp/f.csv"

# Random lines, some with fewer or more fields: the output holds the same lines, ordered on
# the keys as GNU sort orders them (ASCII case ignored; -s: lines with equal keys may come in
# any order).
awk 'BEGIN { srand(11); L = "abcAB,"
  for (i = 0; i < 4000; i++) {
    n = 1 + int(rand() * 5); line = ""
    for (f = 0; f < n; f++) { w = ""; k = int(rand() * 4); for (j = 0; j < k; j++) w = w substr("aAbBcC", 1 + int(rand() * 6), 1); line = line (f ? "," : "") w }
    print line } }' >"$tmp/r.csv"
check_order() {
  local name=$1 keys=$2
  shift 2
  "$@" "$tmp/r.csv" >"$tmp/out" || { fail "$name: exit status $?"; return; }
  cmp -s <(LC_ALL=C sort "$tmp/r.csv") <(LC_ALL=C sort "$tmp/out") || fail "$name: lines lost or changed"
  # shellcheck disable=SC2086 # the keys are a word list
  LC_ALL=C sort -c -s -f -t, $keys "$tmp/out" 2>/dev/null || fail "$name: out of order"
}
check_order "by 2" "-k2,2" "$quor" csv sort --by 2
check_order "by 2 descending" "-r -k2,2" "$quor" csv sort --by 2 --desc
check_order "by 3 then 1" "-k3,3 -k1,1" "$quor" csv sort --by 3 --then 1
check_order "by 1 then 2 descending" "-k1,1 -k2,2fr" "$quor" csv sort --by 1 --then 2 --then-desc

# Errors: one line "quor: <what>: <why>" and status 1. Standard output goes to $out_to.
out_to=/dev/null
expect_error() {
  local name=$1 want=$2
  shift 2
  local err status
  err=$("$@" 2>&1 >"$out_to")
  status=$?
  [ "$status" = 1 ] || fail "$name: status $status"
  [ "$err" = "$want" ] || fail "$name: said '$err'"
}
printf 'a,b\n%0300d,x\n' 0 >"$tmp/long.csv"
expect_error "long field" "quor: csv sort: $tmp/long.csv: line 2, field 1 is longer than the 255 characters of a grid cell" \
  "$quor" csv sort --by 1 "$tmp/long.csv"
expect_error "missing file" "quor: csv sort: $tmp/none.csv: No such file or directory" \
  "$quor" csv sort --by 1 "$tmp/none.csv"

out_to=/dev/full expect_error "full disk" "quor: standard output: No space left on device" \
  "$quor" csv sort --by 1 "$tmp/f.csv"
# Enough rows for the output to be formatted by two threads.
awk 'BEGIN { srand(5); for (i = 0; i < 150000; i++) printf "%d;%c\n", int(rand() * 1e9), 65 + i % 26 }' >"$tmp/big.csv"
"$quor" csv sort --by 1 "$tmp/big.csv" >"$tmp/big.out" || fail "big: exit status $?"
cmp -s <(LC_ALL=C sort "$tmp/big.csv") <(LC_ALL=C sort "$tmp/big.out") || fail "big: lines lost or changed"
LC_ALL=C sort -c -s -t';' -k1,1 "$tmp/big.out" 2>/dev/null || fail "big: out of order"

[ "$failures" = 0 ] && echo "csv: all passed"
exit $((failures > 0))
