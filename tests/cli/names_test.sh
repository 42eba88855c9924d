#!/usr/bin/env bash
# File names on the command line are OS names: used exactly as given, never case-folded or
# translated, whatever they hold (upper case beside lower case, a backslash, a drive-like
# prefix, bytes that are not UTF-8), and pipes and standard input read in sequence.
# Usage: names_test.sh PATH/TO/quor
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"
cd "$tmp" || exit 1

printf 123456789 >nine
printf lower >notes.txt
printf backslash >'we\ird'
printf latin >"$(printf 'caf\xe9')"

# expect NAME WANT-STDOUT WANT-STATUS COMMAND...
expect() {
  local name=$1 want=$2 status=$3
  shift 3
  local got rc
  got=$("$@" 2>"$tmp/err")
  rc=$?
  [ "$got" = "$want" ] || fail "$name: stdout '$got', want '$want'"
  [ "$rc" = "$status" ] || fail "$name: status $rc, want $status ($(cat "$tmp/err"))"
}

sha() { sha1sum "$1" | cut -d' ' -f1; }
expect "upper case is another file" "" 1 "$quor" sha1 NINE
grep -q "^quor: sha1: NINE: No such file or directory$" "$tmp/err" || fail "NINE: message $(cat "$tmp/err")"
expect "a backslash is an ordinary character" "$(sha 'we\ird')  we\\\\ird" 0 "$quor" sha1 'we\ird'
# A carriage return in a name is escaped as sha1sum escapes it (the line starts with "\"), and
# the list checks back.
printf cr >"$(printf 'c\r')"
expect "a carriage return in a name" "$(sha "$(printf 'c\r')")  c\\r" 0 "$quor" sha1 "$(printf 'c\r')"
"$quor" sha1 "$(printf 'c\r')" | "$quor" sha1 --check - >/dev/null || fail "a carriage return in a name: --check"
expect "a drive prefix is an ordinary name" "" 1 "$quor" sha1 c:/etc/hostname
# crc32 of "latin" (zlib.crc32) is 54b7a10a; the name is printed back byte for byte.
expect "a Latin-1 byte in a name" "54b7a10a  $(printf 'caf\xe9')" 0 "$quor" crc32 "$(printf 'caf\xe9')"

# palette -o NOTES.TXT creates a new file beside notes.txt and leaves notes.txt alone.
"$quor" palette --size 2 -o NOTES.TXT || fail "palette -o NOTES.TXT"
[ "$(cat notes.txt)" = lower ] || fail "notes.txt was overwritten"
[ "$(head -c 3 NOTES.TXT)" = "1 2" ] || fail "NOTES.TXT not written"
"$quor" palette --size 2 -o 'out\put' && [ -f 'out\put' ] || fail "palette -o with a backslash"

# Pipes, process substitution, /dev/stdin and "-".
want="$(printf hi | sha1sum | cut -d' ' -f1)"
got=$(bash -c "\"$quor\" sha1 <(printf hi)" | cut -d' ' -f1)
[ "$got" = "$want" ] || fail "process substitution: $got"
expect "/dev/stdin" "$want  /dev/stdin" 0 "$quor" sha1 /dev/stdin < <(printf hi)
expect "dash" "$want  -" 0 "$quor" sha1 - < <(printf hi)
expect "a directory" "" 1 "$quor" sha1 .
grep -q "^quor: sha1: \\.: Is a directory$" "$tmp/err" || fail "directory: message $(cat "$tmp/err")"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "names: all cases passed"
