#!/usr/bin/env bash
# `quor tags`, `quor lines`, `quor scramble` and `quor uu` end to end: a table of cases
# (input bytes, command, expected output), round trips over every byte value, and the errors.
# Usage: text_stream_test.sh PATH/TO/quor
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

# A declaration is read as an element whose end never comes: its content runs to the end.
expect_in "tags: declaration" '<?xml version="1.0"?>\r\n<item>x</item>' '2\tother\tversion="1.0"?\t  <item>x</item>\n' \
  "$quor" tags --tags item,p,other
expect_in "tags without the declaration" '<Item id="7">abc\r\ndef</ITEM>rest<br/><p>a <b>x</b></p>' \
  '0\titem\tid="7"\tabc  def\n2\tother\t\t\n1\tp\t\ta <b>x</b>\n' "$quor" tags --tags ITEM,p,other
expect_in "tags: content cut at 60 bytes" "<p>$(printf 'x%.0s' {1..70})</p>" "0\tp\t\t$(printf 'x%.0s' {1..60})\n" \
  "$quor" tags --tags p
expect_in "tags: none" 'no tags' '' "$quor" tags --tags p
expect_in "lines lf" 'a\r\nb\n\nc' '     1\ta\n     2\tb\n     3\t\n     4\tc\n' "$quor" lines --eol 0
expect_in "lines cr" 'a\r\nb\rc' '     1\ta\n     2\t\nb\n     3\tc\n' "$quor" lines --eol cr
expect_in "lines crlf" 'a\nb\r\nc\r\n' '     1\ta\nb\n     2\tc\n' "$quor" lines --eol 4
expect_in "lines either" 'a\r\nb' '     1\ta\n     2\t\n     3\tb\n' "$quor" lines --eol either
expect_in "lines empty" '' '' "$quor" lines --eol 0
expect_in "uu" 'Cat' '#0V%T\n`\n' "$quor" uu
expect_in "uu -d" 'begin 644 x\r\n#0V%T\r\n`\r\nend\r\n' 'Cat' "$quor" uu -d
expect_in "uu -d empty" '`\n' '' "$quor" uu -d

# Every byte value through both coders and back, also with a chosen seed.
head -c 5000 /dev/urandom >"$tmp/bytes"
for b in $(seq 0 255); do printf "\\$(printf '%03o' "$b")"; done >>"$tmp/bytes"
"$quor" uu "$tmp/bytes" | "$quor" uu -d | cmp -s - "$tmp/bytes" || fail "uu round trip"
"$quor" scramble <"$tmp/bytes" | "$quor" scramble -d | cmp -s - "$tmp/bytes" || fail "scramble round trip"
"$quor" scramble --seed 77 <"$tmp/bytes" | "$quor" scramble -d --seed 77 | cmp -s - "$tmp/bytes" ||
  fail "scramble round trip, seed 77"
cmp -s <("$quor" scramble --seed 77 <"$tmp/bytes") <("$quor" scramble <"$tmp/bytes") && fail "the seed changes nothing"
cmp -s <("$quor" scramble <"$tmp/bytes") "$tmp/bytes" && fail "scramble changes nothing"
if command -v uudecode >/dev/null; then  # the body lines between begin and end are uuencode's
  { echo "begin 644 $tmp/back"; "$quor" uu "$tmp/bytes"; echo end; } | uudecode -o "$tmp/back" &&
    cmp -s "$tmp/back" "$tmp/bytes" || fail "uudecode reads our lines"
fi

# Errors: one line "quor: <what>: <why>" and status 1; usage errors status 2.
expect_error "uu -d malformed" 1 "quor: uu -d: -: malformed uuencoded line" "$quor" uu -d < <(printf '#0V\n')
expect_error "missing file" 1 "quor: lines: $tmp/none: No such file or directory" \
  "$quor" lines --eol 0 "$tmp/none"
"$quor" lines --eol 7 </dev/null >/dev/null 2>&1
[ $? = 2 ] || fail "bad --eol: not a usage error"
"$quor" tags </dev/null >/dev/null 2>&1
[ $? = 2 ] || fail "tags without --tags: not a usage error"

[ "$failures" = 0 ] && echo "text_stream: all passed"
exit $((failures > 0))
