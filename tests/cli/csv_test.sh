#!/usr/bin/env bash
# `quor csv` end to end: a fixture with the awkward parts of real files (CRLF, a header, short
# and long lines, empty fields, no final line end, UTF-8, RFC 4180 quoting), differential
# checks against `LC_ALL=C sort -f` on random lines (ASCII and UTF-8 keys), wide lines within
# bounded memory, and the errors.
# Usage: csv_test.sh PATH/TO/quor
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

# expect NAME EXPECTED-OUTPUT COMMAND...: the command's standard output, byte for byte.
printf 'name;n;note\r\nbeta;10;x\r\nAlpha;2\r\ngamma;;z;extra\r\ndelta;7;caf\xc3\xa9' >"$tmp/f.csv"
expect "sort by name" 'name;n;note\r\nAlpha;2\r\nbeta;10;x\r\ndelta;7;caf\xc3\xa9\r\ngamma;;z;extra\r\n' \
  "$quor" csv sort --by 1 --header "$tmp/f.csv"
expect "numeric, descending" 'name;n;note\r\nbeta;10;x\r\ndelta;7;caf\xc3\xa9\r\nAlpha;2\r\ngamma;;z;extra\r\n' \
  "$quor" csv sort --by 2 --numeric --desc --header "$tmp/f.csv"
expect "numeric: fractions, signs, exponents" 'x,-1.5\ny,-1.25\nv,0.5\nu,.50\nw,2\nz,1e3\n' \
  "$quor" csv sort --by 2 --numeric < <(printf 'x,-1.5\ny,-1.25\nz,1e3\nw,2\nv,0.5\nu,.50\n')
expect "standard input, no header" 'Alpha;2\r\nbeta;10;x\r\ndelta;7;caf\xc3\xa9\r\ngamma;;z;extra\r\nname;n;note\r\n' \
  "$quor" csv sort --by 1 <"$tmp/f.csv"
expect "empty input" '' "$quor" csv sort --by 1 </dev/null
expect "header only" 'h,1\n' "$quor" csv sort --by 1 --header < <(printf 'h,1\n')
expect "stats" 'count\t3\nsum\t19\nmean\t6.33333333333333\nmin\t2\nmax\t10\nskipped\t0\n' \
  "$quor" csv stats --col 2 --header "$tmp/f.csv"
expect "dash is standard input" 'Alpha;2\r\nbeta;10;x\r\ndelta;7;caf\xc3\xa9\r\ngamma;;z;extra\r\nname;n;note\r\n' \
  "$quor" csv sort --by 1 - <"$tmp/f.csv"

# RFC 4180 quoting: a quoted field holds the delimiter, a doubled quote and a line break; the
# records come back byte for byte. The key is the field's text without its quotes.
printf '"M\xc3\xbcller, J\xc3\xb6rg",Z\xc3\xbcrich,12.5\r\n"b ""x""","two\nlines",3\r\nAnna,"Bern",1,5\r\n"",empty,2' >"$tmp/q.csv"
expect "quoted, by 1" '"",empty,2\r\nAnna,"Bern",1,5\r\n"b ""x""","two\nlines",3\r\n"M\xc3\xbcller, J\xc3\xb6rg",Z\xc3\xbcrich,12.5\r\n' \
  "$quor" csv sort --by 1 "$tmp/q.csv"
expect "quoted, by 2" 'Anna,"Bern",1,5\r\n"",empty,2\r\n"b ""x""","two\nlines",3\r\n"M\xc3\xbcller, J\xc3\xb6rg",Z\xc3\xbcrich,12.5\r\n' \
  "$quor" csv sort --by 2 "$tmp/q.csv"
expect "quoted, stats" 'count\t4\nsum\t18.5\nmean\t4.625\nmin\t1\nmax\t12.5\nskipped\t0\n' \
  "$quor" csv stats --col 3 "$tmp/q.csv"
expect "quoted, detect" 'comma\n' "$quor" csv detect "$tmp/q.csv"
# Delimiters inside quotes and NUL bytes do not decide the delimiter.
expect "detect ignores quoted text" 'comma\n' "$quor" csv detect < <(printf '"a;b;c",d\n')
expect "NUL in the first line" 'count\t1\nsum\t5\nmean\t5\nmin\t5\nmax\t5\nskipped\t0\n' \
  "$quor" csv stats --col 2 --header < <(printf 'id\0,val\n1,5\n')
# Without a delimiter a line is one field: quotes and NUL bytes are ordinary bytes.
expect "no delimiter" '"a\nb\0z\n' "$quor" csv sort --by 1 < <(printf 'b\0z\n"a\n')
# Bad cells are reported in readable UTF-8 and skipped.
err=$("$quor" csv stats --col 2 "$tmp/q.csv" 2>&1 >/dev/null)
[ "$err" = "quor: csv stats: $tmp/q.csv: line 1, field 2: not a number: \"Z$(printf '\xc3\xbc')rich\" (skipped)
quor: csv stats: $tmp/q.csv: line 2, field 2: not a number: \"two
lines\" (skipped)
quor: csv stats: $tmp/q.csv: line 4, field 2: not a number: \"Bern\" (skipped)
quor: csv stats: $tmp/q.csv: line 5, field 2: not a number: \"empty\" (skipped)" ] || fail "stats warnings: $err"

# Keys of UTF-8 text order as `LC_ALL=C sort -f` orders them: ASCII letters folded, every
# other byte by its value. Both sorts are stable here, so the outputs are equal byte for byte.
awk 'BEGIN { srand(3); n = split("a A z Z _ 0 9 \303\251 \303\277 \303\224 \303\204 \303\205 \303\274 e E ~", c, " ")
  for (i = 0; i < 3000; i++) { k = ""; m = int(rand() * 4); for (j = 0; j < m; j++) k = k c[1 + int(rand() * n)]
    printf "%s,%d,%s\n", k, i, c[1 + int(rand() * n)] } }' >"$tmp/u.csv"
for col in 1 3; do
  cmp -s <("$quor" csv sort --by $col "$tmp/u.csv") <(LC_ALL=C sort -s -f -t, -k$col,$col "$tmp/u.csv") ||
    fail "UTF-8 keys, field $col: order differs from LC_ALL=C sort -f"
done
cmp -s <("$quor" csv sort --by 3 --desc "$tmp/u.csv") <(LC_ALL=C sort -s -f -r -t, -k3,3 "$tmp/u.csv") ||
  fail "UTF-8 keys, descending: order differs from LC_ALL=C sort -f -r"

# Lines of any width: a line of 5000 fields after narrow ones, a field of 100000 bytes; the
# key fields are read wherever they are and nothing is cut.
{ printf 'a,1\nb,2\n'; seq -s, 1 5000; printf 'c,%0100000d,3\n' 0; } >"$tmp/wide.csv"
expect "field 1050 of a wide line" 'count\t1\nsum\t1050\nmean\t1050\nmin\t1050\nmax\t1050\nskipped\t0\n' \
  "$quor" csv stats --col 1050 "$tmp/wide.csv"
cmp -s <("$quor" csv sort --by 2 --desc "$tmp/wide.csv") <(LC_ALL=C sort -s -f -r -t, -k2,2 "$tmp/wide.csv") ||
  fail "wide lines: sorted lines differ"
# Peak memory stays within 4 x the input + 64 MB on a 1 MB file whose last line has 1000
# fields, and on lines of very different widths (not measurable under the sanitizers).
if [ -z "${QUOR_SANITIZED:-}" ] && [ -x /usr/bin/time ]; then
  awk 'BEGIN { for (i = 0; i < 90000; i++) printf "w%d,%d\n", i % 977, i
    for (f = 1; f < 1000; f++) printf "field%d,", f; print "last" }' >"$tmp/mem1.csv"
  awk 'BEGIN { srand(9); for (i = 0; i < 20000; i++) { n = int(rand() * rand() * 400); s = i
    for (f = 0; f < n; f++) s = s ",x"; print s } }' >"$tmp/mem2.csv"
  for f in mem1 mem2; do
    for cmd in "sort --by 2" "sort --by 700 --then 1" "stats --col 999"; do
      # shellcheck disable=SC2086 # the command is a word list
      kb=$(/usr/bin/time -f %M "$quor" csv $cmd "$tmp/$f.csv" 2>&1 >/dev/null | tail -n 1)
      limit=$(( (4 * $(stat -c %s "$tmp/$f.csv") + (64 << 20)) / 1024 ))
      [ "$kb" -lt "$limit" ] || fail "$f, csv $cmd: peak $kb KiB, limit $limit KiB"
    done
  done
fi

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
printf 'a,b\nc,"open\nd,e\n' >"$tmp/open.csv"
expect_error "unclosed quote" 1 "quor: csv sort: $tmp/open.csv: line 2, field 2: the quoted field is not closed" \
  "$quor" csv sort --by 1 "$tmp/open.csv"
expect_error "missing file" 1 "quor: csv sort: $tmp/none.csv: No such file or directory" \
  "$quor" csv sort --by 1 "$tmp/none.csv"
expect_error "directory" 1 "quor: csv stats: $tmp: Is a directory" "$quor" csv stats --col 1 "$tmp"

out_to=/dev/full expect_error "full disk" 1 "quor: csv sort: standard output: No space left on device" \
  "$quor" csv sort --by 1 "$tmp/f.csv"
# Enough rows for the output to be formatted by two threads.
awk 'BEGIN { srand(5); for (i = 0; i < 150000; i++) printf "%d;%c\n", int(rand() * 1e9), 65 + i % 26 }' >"$tmp/big.csv"
"$quor" csv sort --by 1 "$tmp/big.csv" >"$tmp/big.out" || fail "big: exit status $?"
cmp -s <(LC_ALL=C sort "$tmp/big.csv") <(LC_ALL=C sort "$tmp/big.out") || fail "big: lines lost or changed"
LC_ALL=C sort -c -s -t';' -k1,1 "$tmp/big.out" 2>/dev/null || fail "big: out of order"

[ "$failures" = 0 ] && echo "csv: all passed"
exit $((failures > 0))
