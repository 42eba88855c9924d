#!/usr/bin/env bash
# `quor cpu` end to end: the report against /proc/cpuinfo, the identity codes (stable, well
# formed, accepted by their own check), and `cpu check` on codes whose check groups come from
# zlib's CRC-32.
# Usage: cpu_test.sh PATH/TO/quor
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

# check CODE WANT-STATUS: `quor cpu check` answers "valid" (0) or "invalid" (1).
while IFS='|' read -r code want; do
  out=$("$quor" cpu check "$code")
  status=$?
  [ "$status" = "$want" ] || fail "check '$code': status $status"
  [ "$out" = "$([ "$want" = 0 ] && echo valid || echo invalid)" ] || fail "check '$code': said '$out'"
done <<'CASES'
0123-4567-89AB-CD58|0
0123456789abcd58|0
 0123 4567 89ab cd58 |0
0000-0000-0000-ABF7|0
FFFF-FFFF-FFFF-3FBD|0
0123-4567-89AB-CD59|1
1123-4567-89AB-CD58|1
123-4567-89AB-CD58|1
00123-4567-89AB-CD58|1
xyz|1
CASES
"$quor" cpu check 2>/dev/null
[ $? = 2 ] || fail "check without a code: not a usage error"

case "$(uname -m)" in
  x86_64 | i?86) ;;
  *)
    "$quor" cpu id 2>/dev/null
    [ $? = 1 ] || fail "id without CPUID: status not 1"
    [ "$failures" = 0 ] && echo "cpu: all passed (no CPUID here)"
    exit $((failures > 0))
    ;;
esac

out=$("$quor" cpu) || fail "cpu: status $?"
for field in vendor brand signature type family model stepping "extended family" "extended model" "brand index" features processors speed; do
  grep -q "^$field:	" <<<"$out" || fail "cpu: no $field"
done
field() { sed -n "s/^$1:	//p" <<<"$out"; }
kernel() { sed -n "s/^$1[[:space:]]*: //p" /proc/cpuinfo | head -n 1; }
vendor=$(kernel vendor_id)
[ -z "$vendor" ] || [ "$(field vendor)" = "$vendor" ] || fail "cpu: vendor '$(field vendor)', kernel '$vendor'"
name=$(kernel 'model name')
[ -z "$name" ] || [ "$(field brand)" = "$name" ] || fail "cpu: brand '$(field brand)', kernel '$name'"
[ "$(field processors)" = "$(grep -c '^processor' /proc/cpuinfo)" ] || fail "cpu: processors $(field processors)"
grep -Eq '^speed:	[0-9]+\.[0-9] MHz$' <<<"$out" || fail "cpu: speed form"
mhz=$(field speed | cut -d. -f1)
[ "$mhz" -ge 100 ] && [ "$mhz" -le 10000 ] || fail "cpu: speed $mhz MHz"
grep -q "^	bit 0	Floating Point Unit$" <<<"$out" || fail "cpu: no fpu feature line"

id1=$("$quor" cpu id) || fail "id: status $?"
id2=$("$quor" cpu id) || fail "id again: status $?"
ex=$("$quor" cpu id --ex) || fail "id --ex: status $?"
for code in "$id1" "$ex"; do
  grep -Eqx '[0-9A-F]{4}(-[0-9A-F]{4}){3}' <<<"$code" || fail "id: form '$code'"
  "$quor" cpu check "$code" >/dev/null || fail "id: '$code' does not check"
done
[ "$id1" = "$id2" ] || fail "id: not stable ($id1, $id2)"
[ "$(cut -d- -f2,3 <<<"$id1")" = "$(cut -d- -f2,3 <<<"$ex")" ] || fail "id --ex: serial groups differ ($id1, $ex)"

[ "$failures" = 0 ] && echo "cpu: all passed"
exit $((failures > 0))
