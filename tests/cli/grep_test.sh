#!/usr/bin/env bash
# `quor grep` end to end: one table of cases (options, pattern, input, expected output, stderr
# and status), checked against what every grep does: empty lines and empty matches at the end,
# characters outside the BMP, -v -c -l -n -H -h -q -o, several files and "-", and status 2 for
# every error, a failed write included.
# Usage: grep_test.sh PATH/TO/quor
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"
cd "$tmp" || exit 1

printf 'abc\n\nx\nabcabc\n' >f
printf 'x\nzzz\n' >g
printf '\xf0\x9f\x98\x80x\nna\xc3\xafve\n' >u
mkdir dir

# check NAME WANT-STATUS WANT-STDOUT WANT-STDERR ARGS... (input: the file "in", else none);
# WANT-STDOUT is given as printf %b would write it, WANT-STDERR as it stands.
check() {
  local name=$1 status=$2 want=$3 want_err=$4 rc
  shift 4
  "$quor" grep "$@" <"${input:-/dev/null}" >out 2>err
  rc=$?
  [ "$rc" = "$status" ] || fail "$name: status $rc, want $status ($(cat err))"
  cmp -s out <(printf '%b' "$want") || fail "$name: stdout $(od -An -c out | tr -s ' ')"
  [ "$(cat err)" = "$want_err" ] || fail "$name: stderr '$(cat err)'"
}

# Empty lines and empty matches at the end of a line.
check "^\$ empty line" 0 '\n' '' '^$' f
check "^ every line" 0 'abc\n\nx\nabcabc\n' '' '^' f
check "^x*\$" 0 '\nx\n' '' '^x*$' f
check "a? every line" 0 'abc\n\nx\nabcabc\n' '' 'a?' f
check "-c of ^\$" 0 '1\n' '' -c '^$' f
# Characters outside the BMP are one character for "." and are never split.
check "^.x\$ on an emoji" 0 '\xf0\x9f\x98\x80x\n' '' '^.x$' u
check "-o . on an emoji" 0 '\xf0\x9f\x98\x80\nx\n' '' -o . <(head -n 1 u)
check "-o on UTF-8" 0 'a\xc3\xaf\n' '' -o 'a.' u
# The options people reach for.
check "-v" 0 '\nx\n' '' -v a f
check "-v -c" 0 '2\n' '' -vc a f
check "-n" 0 '1:abc\n4:abcabc\n' '' -n abc f
check "-o, several per line" 0 'abc\nabc\nabc\n' '' -o abc f
check "-i" 0 'abc\nabcabc\n' '' -i ABC f
check "several files" 0 'f:x\ng:x\n' '' '^x$' f g
check "-h" 0 'x\nx\n' '' -h '^x$' f g
check "-H, one file" 0 'g:x\n' '' -H '^x$' g
check "-l" 0 'f\ng\n' '' -l x f g
check "-c, several files" 0 'f:0\ng:1\n' '' -c z f g
check "-q" 0 '' '' -q x f g
check "-q, no match" 1 '' '' -q nothing f
check "no match" 1 '' '' nothing f
input=f check "no file: standard input" 0 'x\n' '' '^x$'
input=f check "- among files" 0 '(standard input):x\ng:x\n' '' '^x$' - g
# Patterns read differently from other greps: a note on stderr, and the search still runs.
check "unclosed set" 0 'abc\nabcabc\n' 'quor: grep: unclosed set: [bc taken as a set of b, c' 'a[bc' f
check "unclosed group" 0 'abc\nabcabc\n' 'quor: grep: unclosed group: (bc taken as the text "bc"' 'a(bc' f
check "| is literal" 1 '' "quor: grep: '|' and '{' are ordinary characters here (no alternation, no {m,n})" 'a|x' f
grep -q "no alternation" <("$quor" grep --help) || fail "--help does not list the syntax"
# Errors: status 2, one line each; the other files are still searched.
check "missing file" 2 'f:x\n' 'quor: grep: none: No such file or directory' '^x$' none f
check "directory" 2 '' 'quor: grep: dir: Is a directory' x dir
check "bad pattern" 2 '' 'quor: grep: Component "grep": error in regular expression - mismatch of set brackets' 'a]' f
check "no pattern" 2 '' "quor: grep: PATTERN is required (see 'quor grep --help')" 
"$quor" grep a f >/dev/full 2>err
rc=$?
[ "$rc" = 2 ] || fail "full disk: status $rc"
[ "$(cat err)" = "quor: grep: standard output: No space left on device" ] || fail "full disk: said '$(cat err)'"

[ "$failures" = 0 ] && echo "grep: all passed"
exit $((failures > 0))
