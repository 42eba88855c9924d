#!/usr/bin/env bash
# `quor copy`, `trash`, `deltree`, `scan`, `drives` and `dates` end to end: trees with links to
# the outside and read-only files, copies beside `cp -r`, refused and failing copies (a full
# small file system, a read-only one, /dev/full) that leave the source intact, Ctrl-C, and the
# freedesktop.org trash.
# Usage: files_test.sh PATH/TO/quor
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

# fails NAME STATUS MESSAGE COMMAND...: the command exits with STATUS and says MESSAGE on stderr.
fails() {
  local name=$1 want=$2 msg=$3 got err
  shift 3
  err=$("$@" 2>&1 >/dev/null)
  got=$?
  [ "$got" = "$want" ] || fail "$name: exit $got, want $want"
  [ "$err" = "$msg" ] || fail "$name: said \"$err\", want \"$msg\""
}

cd "$tmp" || exit 1
mkdir -p src/sub/deep outside/inner
head -c 70000 /dev/urandom >src/big.bin
printf 'b' >src/sub/deep/b.txt
printf 'secret' >outside/inner/keep
ln -s "$tmp/outside" src/sub/dirlink
ln -s ../outside/inner/keep src/filelink
sum=$(sha1sum src/big.bin)

# ---- copy: where the copy lands is where cp -r puts it; the trees are equal, links as links.
cp -r src want1 && mkdir want2 && cp -r src want2
"$quor" copy src got1 || fail "copy to a new name"
mkdir got2 && "$quor" copy src got2 || fail "copy into a directory"
diff -r --no-dereference want1 got1 >/dev/null || fail "copy to a new name differs from cp -r"
diff -r --no-dereference want2 got2 >/dev/null || fail "copy into a directory differs from cp -r"
[ "$(readlink got1/sub/dirlink)" = "$tmp/outside" ] || fail "directory link not copied as a link"
"$quor" copy src/big.bin one.bin && cmp -s src/big.bin one.bin || fail "file copy"
"$quor" copy src/big.bin got2 && cmp -s src/big.bin got2/big.bin || fail "file copy into a directory"

# Refused copies and failing destinations: status 1, one line, the source untouched.
ln src/big.bin hard.bin
ln -s src/big.bin soft.bin
fails "onto itself" 1 "quor: copy: src/big.bin: 'src/big.bin' and 'src/big.bin' are the same file" \
  "$quor" copy src/big.bin src/big.bin
fails "onto a hard link" 1 "quor: copy: hard.bin: 'src/big.bin' and 'hard.bin' are the same file" \
  "$quor" copy src/big.bin hard.bin
fails "onto a symbolic link" 1 "quor: copy: soft.bin: 'src/big.bin' and 'soft.bin' are the same file" \
  "$quor" copy src/big.bin soft.bin
fails "into its own directory" 1 "quor: copy: src: 'src/big.bin' and 'src/big.bin' are the same file" \
  "$quor" copy src/big.bin src
fails "tree into itself" 1 "quor: copy: src/sub/x: cannot copy a directory into itself" "$quor" copy src src/sub/x
fails "tree into itself by a link" 1 "quor: copy: src/sub/dirlink/../src/x: cannot copy a directory into itself" \
  "$quor" copy src src/sub/dirlink/../src/x
fails "full device" 1 "quor: copy: /dev/full: write failed: No space left on device" \
  "$quor" copy src/big.bin /dev/full
fails "missing directory" 1 "quor: copy: nodir/x: cannot be created: No such file or directory" \
  "$quor" copy src/big.bin nodir/x
fails "missing source" 1 "quor: copy: none: No such file or directory" "$quor" copy none x
fails "tree onto a file" 1 "quor: copy: one.bin: cannot overwrite a file with a directory" "$quor" copy src one.bin
[ ! -e src/sub/x ] && [ ! -e x ] || fail "a refused copy created something"
[ "$(sha1sum src/big.bin)" = "$sum" ] || fail "the source changed"

# A full small file system and a read-only one (in a private mount namespace, where allowed).
if unshare -m true 2>/dev/null && [ "$(id -u)" = 0 ]; then
  mkdir small ro
  out=$(unshare -m bash -c '
    mount -t tmpfs -o size=64k tmpfs small && mount -t tmpfs -o ro,size=64k tmpfs ro || exit 9
    "$1" copy src/big.bin small/big.bin 2>&1; echo "status $?"
    "$1" copy src ro/tree 2>&1; echo "status $?"
    "$1" copy src/big.bin ro 2>&1; echo "status $?"' sh "$quor")
  [ "$out" = "quor: copy: small/big.bin: write failed: No space left on device
status 1
quor: copy: $tmp/ro/tree/: cannot be created
status 1
quor: copy: ro/big.bin: cannot be created: Read-only file system
status 1" ] || fail "full and read-only file systems: $out"
  [ "$(sha1sum src/big.bin)" = "$sum" ] || fail "the source changed on a failed copy"
fi

# Ctrl-C: the copy stops through the abort switch and says what was copied. The source is a
# pipe that delivers 100000 bytes and then waits, so the copy is surely running.
mkfifo slow
(head -c 100000 /dev/zero && exec sleep 20) >slow 2>/dev/null &
writer=$!
"$quor" copy slow slow.copy 2>interrupt.err &
copier=$!
sleep 1
kill -INT "$copier"
wait "$copier"
status=$?
kill "$writer" 2>/dev/null
wait "$writer" 2>/dev/null
[ "$status" = 1 ] || fail "interrupted copy: exit $status"
[ "$(cat interrupt.err)" = "quor: copy: interrupted: 100000 bytes of 0 bytes copied to slow.copy, the copy is incomplete" ] ||
  fail "interrupted copy said: $(cat interrupt.err)"
[ "$(stat -c %s slow.copy)" = 100000 ] || fail "interrupted copy kept $(stat -c %s slow.copy) bytes"

# ---- deltree: links go, their targets stay; a read-only file stops it and is named.
cp -r src del
chmod 444 del/sub/deep/b.txt
fails "read-only file" 1 "quor: deltree: $tmp/del/sub/deep/b.txt: could not be deleted" "$quor" deltree del
[ -d del/sub/deep ] || fail "deltree removed the directories around a read-only file"
chmod 644 del/sub/deep/b.txt
"$quor" deltree del || fail "deltree"
[ ! -e del ] && [ "$(cat outside/inner/keep)" = secret ] || fail "deltree followed a link or left the tree"
ln -s outside dirlink
"$quor" deltree dirlink && [ ! -L dirlink ] && [ -f outside/inner/keep ] || fail "deltree of a link"
fails "deltree of a file" 1 "quor: deltree: one.bin: not a directory" "$quor" deltree one.bin

# ---- scan: links to directories not entered (order within a directory is the file system's).
expect "scan" 'got1/big.bin\ngot1/filelink\n' bash -c "'$quor' scan 'got1/*.*' | sort"
expect "scan recursive" 'got1/sub/deep/b.txt\n' "$quor" scan 'got1/*.txt' -r
expect "scan count" '3\n' "$quor" scan 'got1/*' -r --count
expect "scan nothing" '' "$quor" scan 'got1/*.none' -r

# ---- trash: files/ and info/NAME.trashinfo under $XDG_DATA_HOME/Trash, names made unique.
printf one >'a b%.txt'
XDG_DATA_HOME="$tmp/data" "$quor" trash 'a b%.txt' || fail "trash"
printf two >'a b%.txt'
XDG_DATA_HOME="$tmp/data" "$quor" trash "$tmp/a b%.txt" || fail "trash again"
[ "$(cat 'data/Trash/files/a b%.txt')$(cat 'data/Trash/files/a b%.2.txt')" = onetwo ] || fail "trashed files"
info=$(sed 's/^DeletionDate=[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-9][0-9]$/DeletionDate=ok/' \
  'data/Trash/info/a b%.2.txt.trashinfo')
[ "$info" = "[Trash Info]
Path=$(cd "$tmp" && pwd -P | sed 's/%/%25/g; s/ /%20/g')/a%20b%25.txt
DeletionDate=ok" ] || fail "trash info: $info"
fails "trash a missing file" 1 "quor: trash: none: No such file or directory" env XDG_DATA_HOME="$tmp/data" "$quor" trash none
fails "trash a directory" 1 "quor: trash: src: is a directory (not trashed)" env XDG_DATA_HOME="$tmp/data" "$quor" trash src

# ---- dates and drives
printf x >dated
expect "set the last-write date" 'last write\t2000-01-01 12:00:00.000\n' \
  bash -c "'$quor' dates dated --set-write '2000-01-01 12:00:00' | grep '^last write'"
[ "$(stat -c %Y dated)" = 946728000 ] || fail "last-write date on disk"
fails "bad date" 1 'quor: dates: not a date and time: "2000-13-01 00:00"' "$quor" dates dated --set-write '2000-13-01 00:00'
chmod 444 dated
fails "read-only file" 1 "quor: dates: dated: read-only: its dates are not changed" \
  "$quor" dates dated --set-write '2001-01-01 00:00'
"$quor" drives | grep -qE '^C:	fixed	free [0-9]+ bytes	(writable|read-only)$' || fail "drives: $("$quor" drives)"

[ "$failures" -eq 0 ] && echo "files: all passed"
