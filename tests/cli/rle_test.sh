#!/usr/bin/env bash
# `quor rle` end to end: known encodings, round trips of awkward data at several block
# lengths, and the errors.
# Usage: rle_test.sh PATH/TO/quor
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

expect_in "runs" 'AAAAB' '\xa5\x04A\xa5\x01B' "$quor" rle
expect_in "pairs stay literal" 'AAB' 'AA\xa5\x01B' "$quor" rle
expect_in "empty input" '' '\xa5\x00\x00' "$quor" rle
expect_in "the lead-in byte" '\xa5' '\xa5\x01\xa5' "$quor" rle
expect_in "a run of 255 at once" "$(printf 'x%.0s' {1..300})" '\xa5\xffx\xa5\x2dx' "$quor" rle
expect_in "block length 1" 'AAAAB' '\xa5\x04A\xa5\x01B' "$quor" rle --block 1
expect_in "decode" '\xa5\x04A\xa5\x01B' 'AAAAB' "$quor" rle -d
expect_in "decode an empty run" '\xa5\x00Ax' 'x' "$quor" rle -d

# Random bytes with long runs and many lead-in bytes: the round trip gives them back at any
# block length, and the encoding does not depend on it.
LC_ALL=C awk 'BEGIN { srand(3); for (i = 0; i < 20000; i++) { n = rand() < 0.2 ? int(rand() * 700) : 1
  b = rand() < 0.2 ? 165 : int(rand() * 256); for (j = 0; j < n; j++) printf "%c", b } }' >"$tmp/data"
"$quor" rle <"$tmp/data" >"$tmp/coded" || fail "encode: exit status $?"
for block in 1 85 4096 100000; do
  "$quor" rle --block "$block" <"$tmp/data" | cmp -s - "$tmp/coded" || fail "encode --block $block differs"
  "$quor" rle -d --block "$block" <"$tmp/coded" | cmp -s - "$tmp/data" || fail "round trip --block $block"
done

# Errors: one line "quor: <what>: <why>"; status 1, or 2 for a usage error.
expect_error "cut inside a triple" 1 "quor: rle -d: standard input: the data ends inside a run (after byte 3)" \
  "$quor" rle -d < <(printf 'x\xa5\x03')
expect_error "block 0" 2 "" "$quor" rle --block 0 </dev/null
expect_error "full disk" 1 "quor: rle: standard output: No space left on device" \
  bash -c "\"$quor\" rle <\"$tmp/data\" >/dev/full"

[ "$failures" = 0 ] && echo "rle: all passed"
