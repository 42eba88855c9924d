#!/usr/bin/env bash
# `quor html` and `quor url` end to end: a table of cases (input, command, expected output),
# then the errors.
# Usage: html_test.sh PATH/TO/quor
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

printf 'title=From file\n# a comment\n\r\nUser=file user\nempty=\n' >"$tmp/vars"
expect_in "fill" '<h1><#Title></h1><p><#user x=1> <#empty><#other></p>\r\n<#' \
  '<h1>T &amp; C</h1><p>Ada <#other></p>\r\n<#' "$quor" html fill - 'title=T &amp; C' user=Ada empty=
expect_in "fill --vars, arguments win" '<#title>|<#user>|<#empty>.' 'From file|arg|.' \
  "$quor" html fill - --vars "$tmp/vars" USER=arg
expect_in "fill --escape" '<p><#v></p>' '<p>a&lt;b &amp; caf&eacute; &#8364;</p>' "$quor" html fill -e - 'v=a<b & café €'
expect_in "fill keeps bytes" '\xff<#v>\xe9' '\xffé\xe9' "$quor" html fill - 'v=é'
expect_in "fill =sign in value" '<#v>' 'a=b' "$quor" html fill - 'v=a=b'

expect_in "text" '<html><head><title>T</title></head><body><h1>Caf&eacute;</h1>\n<p>one   two<br>three</p>\n<script>x<y</script><ul><li>a &amp; b</li><li>&#x1F600;</li></ul></body></html>' \
  'Café\none two\nthree\na & b\n😀\n' "$quor" html text
expect_in "text empty" '<p> </p>' '' "$quor" html text
expect_in "words" '<b>Hello</b> big world.\n<a\nhref="x y">two 2024 words\nlast' '7\n' "$quor" html words
expect_in "words -n" 'x 2024 a1b2 3rd ' '1\n' "$quor" html words --exclude-numbers -

expect_in "url encode" '' 'a%20b%26c%27%2F%25\n' "$quor" url encode "a b&c'/%"
expect_in "url encode keeps bytes" '' 'caf\xc3\xa9\n' "$quor" url encode 'café'
expect_in "url decode" '' 'AB %4 a+b A é\n' "$quor" url decode '%41%42%20%4 a+b %2541 %C3%A9'
expect_in "url path" '' 'www.x.org/a/\n' "$quor" url path 'HTTP://www.x.org/a/b.htm?q=1'
expect_in "url path without path" '' '\n' "$quor" url path 'http://host'

# A file named on the command line.
printf '<p>one two three</p>' >"$tmp/page.html"
expect_in "words from a file" '' '3\n' "$quor" html words "$tmp/page.html"

# Errors: one line "quor: <what>: <why>" and status 1; usage errors status 2.
expect_error "strict" 1 "quor: html fill: standard input: no value for the tag <#Other a=1>" \
  "$quor" html fill --strict - a=1 < <(printf 'x<#a><#Other a=1>')
expect_error "strict, an unclosed tag in one line" 1 "quor: html fill: standard input: no value for the tag <#x  y" \
  "$quor" html fill --strict - < <(printf '<#x\r\ny')
expect_error "missing template" 1 "quor: html fill: $tmp/none: No such file or directory" \
  "$quor" html fill "$tmp/none"
printf 'good=1\nbad line\n' >"$tmp/badvars"
expect_error "bad vars line" 1 "quor: html fill: $tmp/badvars: line 2: expected NAME=VALUE" \
  "$quor" html fill - --vars "$tmp/badvars" </dev/null
expect_error "missing page" 1 "quor: html text: $tmp/none: No such file or directory" "$quor" html text "$tmp/none"
expect_error "directory" 1 "quor: html words: $tmp: Is a directory" "$quor" html words "$tmp"
for args in "html fill - novalue" "html fill - =x" "url encode" "url" "html"; do
  # shellcheck disable=SC2086
  "$quor" $args </dev/null >/dev/null 2>&1
  [ $? = 2 ] || fail "'$args': not a usage error"
done

[ "$failures" = 0 ] && echo "html: all passed"
exit $((failures > 0))
