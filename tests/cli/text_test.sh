#!/usr/bin/env bash
# `quor text`, `quor path` and `quor password` end to end: counts beside wc -l, tails beside
# tail, the other commands on small files, and the errors.
# Usage: text_test.sh PATH/TO/quor
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

# expect NAME EXPECTED-OUTPUT COMMAND...: the command's standard output, byte for byte.
printf 'one\ntwo\r\nthree\n\xe9t\xe9\n' >"$tmp/a.txt"
printf '\xef\xbb\xbfx' >"$tmp/bom.txt"
printf 'a\rb\r\nc\r' >"$tmp/cr.txt"
printf 'demo\n3\n10\ntrue false TRUE x\n' >"$tmp/h.asc"
printf 'demo\nabc\n' >"$tmp/bad.asc"
printf 'x <B>keep\nthis</b> y\n' >"$tmp/m.txt"

# Each row: name, expected output, command.
expect "type plain" 'unknown\n' "$quor" text type "$tmp/a.txt"
expect "type utf8" 'UTF-8\n' "$quor" text type "$tmp/bom.txt"
expect "count" '4\n' "$quor" text count "$tmp/a.txt"
expect "tail" 'three\n\xe9t\xe9\n' "$quor" text tail "$tmp/a.txt" -n 2
expect "tail short file" 'one\ntwo\nthree\n\xe9t\xe9\n' "$quor" text tail "$tmp/a.txt"
expect "between" 'keep\nthis\n' "$quor" text between "$tmp/m.txt" '<b>' '</B>'
expect "asc" 'status 0\ncomment demo\ncounts 3 10\nflags TRUE FALSE TRUE FALSE\n' "$quor" text asc "$tmp/h.asc"
expect "find" '1:two\n' "$quor" text find "$tmp/a.txt" TW -i
expect "path split" 'directory C:\\a\\\nname b.tar.gz\nextension .gz\n' "$quor" path split 'C:\a\b.tar.gz'
expect "path parent" 'C:/a/\n' "$quor" path parent 'C:/a/b/'
expect "path abridge" 'C:\\..\\..\\App\\data\\file.txt\n' "$quor" path abridge 'C:\Program Files\Company\App\data\file.txt' --max 30
expect "path dos83" 'compliant yes\n8.3 no\n' "$quor" path dos83 'ABCDEFGHI\X'
expect "path clean" 'a-b-c\n' "$quor" path clean 'a/b:c' --with -
expect "path clean dots" '__\n' "$quor" path clean '..'

"$quor" text crlf "$tmp/cr.txt" "$tmp/out.txt" || fail "crlf: status $?"
[ "$(od -An -c "$tmp/out.txt")" = "$(printf 'a\r\nb\r\nc\r\n' | od -An -c)" ] || fail "crlf: $(od -An -c "$tmp/out.txt")"

# "-" is standard input (a pipe, read through), and standard output for crlf's OUT.
expect_in "count from standard input" 'a\nb\nc\n' '3\n' "$quor" text count -
expect_in "tail from standard input" 'a\nb\nc\n' 'b\nc\n' "$quor" text tail - -n 2
expect_in "type from standard input" '\xef\xbb\xbfx' 'UTF-8\n' "$quor" text type -
expect_in "crlf through pipes" 'a\rb' 'a\r\nb' "$quor" text crlf - -
expect_in "between from standard input" 'x<b>y</b>' 'y\n' "$quor" text between - '<b>' '</b>'

# Counts and tails beside wc -l and tail on files with LF line ends, one over a megabyte.
awk 'BEGIN { srand(3); for (i = 0; i < 200000; i++) printf "%d %s\n", i, substr("abcdefghijklmnop", 1, int(rand() * 16)) }' >"$tmp/big.txt"
[ "$("$quor" text count "$tmp/big.txt")" = "$(wc -l <"$tmp/big.txt")" ] || fail "count differs from wc -l"
cmp -s <("$quor" text tail "$tmp/big.txt") <(tail -n 10 "$tmp/big.txt") || fail "tail differs from tail"
cmp -s <("$quor" text tail "$tmp/big.txt" -n 1234) <(tail -n 1234 "$tmp/big.txt") || fail "tail -n 1234 differs"

# Passwords: repeatable for a seed, the shape of the plain form.
[ "$("$quor" password --seed 9 --count 5)" = "$("$quor" password --seed 9 --count 5)" ] || fail "password seed"
"$quor" password --seed 3 --count 50 --length 20 | grep -qvE '^[bcdfghjklmnpqrstvwxz][aeiouy]([bcdfghjklmnpqrstvwxz][aeiouy]){2}[0-9]{2}([bcdfghjklmnpqrstvwxz][aeiouy]){3}$' &&
  fail "password shape"
[ "$("$quor" password --count 7 --mixed --special | wc -l)" = 7 ] || fail "password count"

expect_error "missing file" 1 "quor: text count: $tmp/none: No such file or directory" "$quor" text count "$tmp/none"
expect_error "tail of a directory" 1 "quor: text tail: $tmp: Is a directory" "$quor" text tail "$tmp"
expect_error "bad header" 1 "" "$quor" text asc "$tmp/bad.asc"
expect_error "no match" 1 "" "$quor" text find "$tmp/a.txt" absent
expect_error "no command" 2 "" "$quor" text
expect_error "bad count" 2 "" "$quor" text tail "$tmp/a.txt" -n 0
expect_error "clean with two characters" 1 "quor: path clean: --with takes one character" "$quor" path clean a --with ab

[ "$failures" = 0 ] && echo "text: all passed"
