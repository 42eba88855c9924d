#!/usr/bin/env bash
# What every command of the tool shares, end to end: one error shape ("quor: ..." on one line,
# status 2 for usage errors, 1 for failures), unknown commands named with the list of
# commands, failed writes to standard output reported with their reason (--help and
# --version too), files read in sequence (process substitution, /dev/stdin, named pipes), the
# ASCII85 framing, and values outside their domain.
# Usage: tool_test.sh PATH/TO/quor
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"
cd "$tmp" || exit 1

# check NAME WANT-STATUS WANT-STDOUT WANT-STDERR COMMAND-ARGS... : WANT-STDOUT as printf %b
# writes it; WANT-STDERR is a glob pattern. Standard output goes to $out_to (a file "out"
# unless set), standard input comes from $input (/dev/null unless set).
check() {
  local name=$1 status=$2 want=$3 want_err=$4 rc
  shift 4
  "$quor" "$@" <"${input:-/dev/null}" >"${out_to:-out}" 2>err
  rc=$?
  [ "$rc" = "$status" ] || fail "$name: status $rc, want $status ($(cat err))"
  if [ -z "${out_to:-}" ] && [ "$want" != '*' ]; then
    cmp -s out <(printf '%b' "$want") || fail "$name: stdout $(od -An -c out | head -n 3 | tr -s ' ')"
  fi
  # shellcheck disable=SC2053 # a glob on purpose
  [[ "$(cat err)" == $want_err ]] || fail "$name: stderr '$(cat err)'"
  [ "$(wc -l <err)" -le 1 ] || fail "$name: more than one line on stderr"
}

# Usage errors: status 2, a line starting with "quor:".
check "no command" 2 '' "quor: a command is required (commands: *csv*grep*)"
check "unknown command" 2 '' "quor: unknown command 'nosuch' (commands: demo, *csv*, grep*)" nosuch
check "unknown csv command" 2 '' "quor: csv: unknown command 'nosuch' (commands: detect, sort, stats)" csv nosuch
check "missing option" 2 '' "quor: csv sort: --by is required (see 'quor csv sort --help')" csv sort
check "unknown option" 2 '' "quor: sha1: *--nosuch*" sha1 --nosuch
check "gamma 0" 2 '' "quor: color wavelength: --gamma: must be a number above 0*" color wavelength 500 --gamma 0
check "gamma negative" 2 '' "quor: color wavelength: --gamma: must be a number above 0*" color wavelength 500 --gamma -2
check "gamma in range" 0 '$0092FF00  RGB 0 255 146\n' '' color wavelength 500 --gamma 0.8
check "time INF" 2 '' "quor: format time: SECONDS: 'INF' is not a finite number*" format time INF 5
check "time NAN" 2 '' "quor: format time: SECONDS: 'NAN' is not a finite number*" format time NAN
check "time format 5" 0 ' 1:02a\n' '' format time 3725 5
# Failures: status 1, "quor: COMMAND: FILE: reason", the file named once.
check "missing file" 1 '' "quor: sha1: none: No such file or directory" sha1 none
check "directory" 1 '' "quor: uu: $tmp: Is a directory" uu "$tmp"
# A failed write to standard output, with that write's reason.
for args in "--help" "--version" "csv --help" "demo -d demo" "tables" "format time 5" "base64 /etc/hostname"; do
  # shellcheck disable=SC2086 # a word list
  out_to=/dev/full check "$args > /dev/full" 1 '' "quor: *standard output: No space left on device" $args
done

# Named files are read in sequence: process substitution, /dev/stdin, a named pipe.
hi_sha=$(printf 'hi\n' | sha1sum | cut -d' ' -f1)
check "sha1 <(...)" 0 '*' '' sha1 <(printf 'hi\n')
[[ "$(cat out)" == "$hi_sha  /dev/fd/"* ]] || fail "sha1 <(...): $(cat out)"
printf 'hi\n' >hi
input=hi check "sha1 /dev/stdin" 0 "$hi_sha  /dev/stdin\n" '' sha1 /dev/stdin
mkfifo pipe
{ printf 'b,2\na,1\n' >pipe & } 2>/dev/null
check "csv sort of a named pipe" 0 'a,1\nb,2\n' '' csv sort --by 1 pipe
wait
check "csv stats <(...)" 0 'count\t2\nsum\t3\nmean\t1.5\nmin\t1\nmax\t2\nskipped\t0\n' '' csv stats --col 2 <(printf 'b,2\na,1\n')

# ASCII85: the <~ ~> framing of other coders is read; input without data is an error; the
# final partial group is encoded as documented.
check "ascii85 -d framed" 0 'Hello World!' '' ascii85 -d <(printf '<~87cURD]i,"Ebo80~>')
check "ascii85 -d framed, line breaks" 0 'Hello World!' '' ascii85 -d <(printf '  <~87cURD]i,\n"Ebo80~>\n')
check "ascii85 -d plain" 0 'Hello World!' '' ascii85 -d <(printf '87cURD]i,"Ebo80~>')
check "ascii85 -d empty" 0 '' '' ascii85 -d <(printf '~>')
check "ascii85 -d no data" 1 '' "quor: ascii85 -d: /dev/fd/*: no ASCII85 data could be decoded" ascii85 -d <(printf 'x~>')
check "ascii85 partial group" 0 '!b~>' '' ascii85 <(printf 'A')
check "ascii85 -d bad character" 1 '*' 'quor: ascii85 -d: /dev/fd/*: a character outside "!".."u"*' ascii85 -d <(printf '87cU{~>')

[ "$failures" = 0 ] && echo "tool: all passed"
exit $((failures > 0))
