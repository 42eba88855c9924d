#!/usr/bin/env bash
# `quor marks`, `quor frame-styles` and `quor palette --png` end to end: PNG files of the expected size, the scale
# option, and the errors.
# Usage: graphics_test.sh PATH/TO/quor
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

# png_size FILE: "WIDTH HEIGHT" from the PNG header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4, $7 * 256 + $8 }'; }

# case NAME EXPECTED-SIZE COMMAND...
while IFS='|' read -r name want args; do
  [ -z "$name" ] && continue
  # shellcheck disable=SC2086
  (cd "$tmp" && "$quor" $args) || { fail "$name: exit status $?"; continue; }
  file=$(echo "$args" | awk '{ for (i = 1; i < NF; i++) if ($i == "-o" || $i == "--png") print $(i + 1) }')
  [ -z "$file" ] && file=marks.png
  [ "$(png_size "$tmp/$file")" = "$want" ] || fail "$name: size $(png_size "$tmp/$file"), want $want"
done <<'CASES'
marks default|384 320|marks
marks scaled|1152 960|marks -o big.png --scale 3
frame styles|780 70|frame-styles -o frames.png
palette bar|560 116|palette --set geo1 --size 256 --levels 8 --png bar.png
CASES

# palette --png alone writes no text; with -o both.
[ -z "$(cd "$tmp" && "$quor" palette --png p.png)" ] || fail "palette --png also wrote text"
(cd "$tmp" && "$quor" palette --size 3 --png p.png -o p.pal) && [ "$(head -c 3 "$tmp/p.pal")" = "1 3" ] ||
  fail "palette --png -o FILE"

"$quor" marks --scale 9 -o "$tmp/x.png" 2>/dev/null; [ $? -eq 2 ] || fail "scale 9 accepted"
err=$("$quor" marks -o "$tmp/no/such/dir.png" 2>&1); status=$?
[ $status -eq 1 ] || fail "unwritable file: exit status $status"
case "$err" in "quor: marks: $tmp/no/such/dir.png: "*) ;; *) fail "unwritable file: message $err" ;; esac
"$quor" marks -o /dev/full 2>/dev/null; [ $? -eq 1 ] || fail "a full disk reported as success"
"$quor" frame-styles 2>/dev/null; [ $? -eq 2 ] || fail "frame-styles without -o accepted"

[ $failures -eq 0 ] && echo "graphics: all cases passed"
exit $((failures > 0))
