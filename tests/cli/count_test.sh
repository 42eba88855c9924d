#!/usr/bin/env bash
# `quor count` end to end: the uniq -c form in order of first appearance and by count, a
# differential check against sort | uniq -c, and the errors.
# Usage: count_test.sh PATH/TO/quor
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

# expect NAME EXPECTED-OUTPUT COMMAND...: the command's standard output, byte for byte.
# Case differs, an empty line, a CR kept as part of its line, bytes that are no UTF-8, no final
# line end.
printf 'b\na\nB\nb\n\na\r\n\xff\xfe\n\xff\xfe\nb' >"$tmp/f"
expect "first appearance" '      3 b\n      1 a\n      1 B\n      1 \n      1 a\r\n      2 \xff\xfe\n' "$quor" count "$tmp/f"
expect "by count" '      3 b\n      2 \xff\xfe\n      1 a\n      1 B\n      1 \n      1 a\r\n' "$quor" count --sort "$tmp/f"
expect "standard input" '      2 x\n' "$quor" count < <(printf 'x\nx\n')
expect "dash" '      1 y\n' "$quor" count - < <(printf 'y\n')
expect "empty input" '' "$quor" count </dev/null
expect "one line end" '      1 \n' "$quor" count < <(printf '\n')
# A line longer than the read buffer.
head -c 3000000 /dev/zero | tr '\0' 'z' >"$tmp/long"
printf '\n' >>"$tmp/long"
cat "$tmp/long" "$tmp/long" >"$tmp/long2"
[ "$("$quor" count "$tmp/long2" | cut -c1-10)" = "      2 zz" ] || fail "long line"

# The same counts as sort | uniq -c on random lines.
awk 'BEGIN { srand(17); for (i = 0; i < 50000; i++) printf "w%d %s\n", int(rand() * 3000), (rand() < 0.5 ? "A" : "a") }' >"$tmp/r"
"$quor" count "$tmp/r" >"$tmp/ours" || fail "random: exit status $?"
cmp -s <(LC_ALL=C sort "$tmp/ours") <(LC_ALL=C sort "$tmp/r" | LC_ALL=C uniq -c | LC_ALL=C sort) || fail "random: counts differ"
cmp -s <(sed 's/^ *[0-9]* //' "$tmp/ours") <(awk '!seen[$0]++' "$tmp/r") || fail "random: not in order of first appearance"
"$quor" count --sort "$tmp/r" | awk 'NR > 1 && $1 > last { bad = 1 } { last = $1 } END { exit bad }' || fail "random --sort: not by count"

expect_error "missing file" 1 "quor: count: $tmp/none: No such file or directory" \
  "$quor" count "$tmp/none"
expect_error "a directory" 1 "quor: count: $tmp: Is a directory" "$quor" count "$tmp"
expect_error "full disk" 1 "quor: count: standard output: No space left on device" bash -c "\"$quor\" count \"$tmp/r\" >/dev/full"

[ "$failures" = 0 ] && echo "count: all passed"
