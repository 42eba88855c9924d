#!/usr/bin/env bash
# `quor html` and `quor url` end to end: a table of cases (input, command, expected output),
# then the errors.
# Usage: html_test.sh PATH/TO/quor
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

# expect NAME INPUT EXPECTED-OUTPUT COMMAND...: the command's standard output for INPUT
# (printf %b escapes in both), byte for byte.
expect() {
  local name=$1 input=$2 want=$3
  shift 3
  local got
  got=$(printf '%b' "$input" | "$@" | od -An -c)
  [ "$got" = "$(printf '%b' "$want" | od -An -c)" ] || fail "$name: got$got"
}

printf 'title=From file\n# a comment\n\r\nUser=file user\nempty=\n' >"$tmp/vars"
expect "fill" '<h1><#Title></h1><p><#user x=1> <#empty><#other></p>\r\n<#' \
  '<h1>T &amp; C</h1><p>Ada <#other></p>\r\n<#' "$quor" html fill - 'title=T &amp; C' user=Ada empty=
expect "fill --vars, arguments win" '<#title>|<#user>|<#empty>.' 'From file|arg|.' \
  "$quor" html fill - --vars "$tmp/vars" USER=arg
expect "fill --escape" '<p><#v></p>' '<p>a&lt;b &amp; caf&eacute; &#8364;</p>' "$quor" html fill -e - 'v=a<b & café €'
expect "fill keeps bytes" '\xff<#v>\xe9' '\xffé\xe9' "$quor" html fill - 'v=é'
expect "fill =sign in value" '<#v>' 'a=b' "$quor" html fill - 'v=a=b'

expect "text" '<html><head><title>T</title></head><body><h1>Caf&eacute;</h1>\n<p>one   two<br>three</p>\n<script>x<y</script><ul><li>a &amp; b</li><li>&#x1F600;</li></ul></body></html>' \
  'Café\none two\nthree\na & b\n😀\n' "$quor" html text
expect "text empty" '<p> </p>' '' "$quor" html text
expect "words" '<b>Hello</b> big world.\n<a\nhref="x y">two 2024 words\nlast' '7\n' "$quor" html words
expect "words -n" 'x 2024 a1b2 3rd ' '1\n' "$quor" html words --exclude-numbers -

expect "url encode" '' 'a%20b%26c%27%2F%25\n' "$quor" url encode "a b&c'/%"
expect "url encode keeps bytes" '' 'caf\xc3\xa9\n' "$quor" url encode 'café'
expect "url decode" '' 'AB %4 a+b A é\n' "$quor" url decode '%41%42%20%4 a+b %2541 %C3%A9'
expect "url path" '' 'www.x.org/a/\n' "$quor" url path 'HTTP://www.x.org/a/b.htm?q=1'
expect "url path without path" '' '\n' "$quor" url path 'http://host'

# A file named on the command line.
printf '<p>one two three</p>' >"$tmp/page.html"
expect "words from a file" '' '3\n' "$quor" html words "$tmp/page.html"

# Errors: one line "quor: <what>: <why>" and status 1; usage errors status 2.
expect_error() {
  local name=$1 want=$2 input=$3
  shift 3
  local err status
  err=$(printf '%b' "$input" | "$@" 2>&1 >/dev/null)
  status=$?
  [ "$status" = 1 ] || fail "$name: status $status"
  [ "$err" = "$want" ] || fail "$name: said '$err'"
}
expect_error "strict" "quor: html fill: standard input: no value for the tag <#Other a=1>" 'x<#a><#Other a=1>' \
  "$quor" html fill --strict - a=1
expect_error "strict, an unclosed tag in one line" "quor: html fill: standard input: no value for the tag <#x  y" \
  '<#x\r\ny' "$quor" html fill --strict -
expect_error "missing template" "quor: html fill: $tmp/none: No such file or directory" '' \
  "$quor" html fill "$tmp/none"
printf 'good=1\nbad line\n' >"$tmp/badvars"
expect_error "bad vars line" "quor: html fill: $tmp/badvars: line 2: expected NAME=VALUE" '' \
  "$quor" html fill - --vars "$tmp/badvars"
expect_error "missing page" "quor: html text: $tmp/none: No such file or directory" '' "$quor" html text "$tmp/none"
expect_error "directory" "quor: html words: $tmp: Is a directory" '' "$quor" html words "$tmp"
for args in "html fill - novalue" "html fill - =x" "url encode" "url" "html"; do
  # shellcheck disable=SC2086
  "$quor" $args </dev/null >/dev/null 2>&1
  [ $? = 2 ] || fail "'$args': not a usage error"
done

[ "$failures" = 0 ] && echo "html: all passed"
exit $((failures > 0))
