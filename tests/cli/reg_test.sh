#!/usr/bin/env bash
# `quor reg` and `quor sys` end to end, on a store of their own ($QUOR_REGISTRY): values of
# every type set and read back, names in any case, listing in creation order, .reg export,
# deletes, and the errors.
# Usage: reg_test.sh PATH/TO/quor
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"
export QUOR_REGISTRY=$tmp/store/reg.db

# expect NAME EXPECTED-OUTPUT COMMAND...: status 0 and the standard output, byte for byte.
expect() {
  local name=$1 want=$2
  shift 2
  local got
  got=$("$@" | od -An -c)
  [ "${PIPESTATUS[0]}" = 0 ] || fail "$name: status ${PIPESTATUS[0]}"
  [ "$got" = "$(printf '%b' "$want" | od -An -c)" ] || fail "$name: got$got"
}

K='HKCU\Software\Acme'
while IFS='|' read -r name value type; do
  "$quor" reg set "$K" "$name" "$value" --type "$type" || fail "set $name: status $?"
done <<'CASES'
Title|Caf\é "x"|string
Path|%HOME%\bin|expand
Count|-42|integer
Mask|0xFFFFFFFF|integer
Blob|01 ff,0A|binary
Empty||binary
|the default|string
CASES
"$quor" reg set "$K\\Sub\\Deep" v 1 || fail "set deep: status $?"
"$quor" reg set 'HKLM\Software' Other x || fail "set HKLM: status $?"
"$quor" reg set "$K" TITLE 'Caf\é "y"' || fail "replace: status $?"

while IFS='|' read -r key name want; do
  expect "get $key $name" "$want\n" "$quor" reg get "$key" "$name"
done <<'CASES'
HKCU\software\ACME|title|Caf\\é "y"
HKEY_CURRENT_USER\Software\Acme|path|%HOME%\\bin
HKCU\Software\Acme|count|-42
HKCU\Software\Acme|MASK|-1
HKCU\Software\Acme|blob|ERROR (unknown type)
HKCU\Software\Acme||the default
hklm\software|other|x
CASES

expect "list" 'Sub\\\nTitle\tREG_SZ\nPath\tREG_EXPAND_SZ\nCount\tREG_DWORD\nMask\tREG_DWORD\nBlob\tREG_BINARY\nEmpty\tREG_BINARY\n(default)\tREG_SZ\n' \
  "$quor" reg list "$K"
expect "export" 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Acme\\Sub]\n\n[HKEY_CURRENT_USER\\Software\\Acme\\Sub\\Deep]\n"v"="1"\n\n' \
  "$quor" reg export 'hkcu\software\acme\SUB'
"$quor" reg export "$K" >"$tmp/all.reg" || fail "export all: status $?"
grep -qxF '"Title"="Caf\\é \"y\""' "$tmp/all.reg" || fail "export: string not escaped"
grep -qxF '"Count"=dword:ffffffd6' "$tmp/all.reg" || fail "export: dword"
grep -qxF '"Blob"=hex:01,ff,0a' "$tmp/all.reg" || fail "export: binary"
grep -qxF '"Empty"=hex:' "$tmp/all.reg" || fail "export: empty binary"
grep -qxF '@="the default"' "$tmp/all.reg" || fail "export: default value"

"$quor" reg del "$K" count || fail "del value: status $?"
"$quor" reg del "$K\\sub" || fail "del key: status $?"
expect "after deletes" 'Title\tREG_SZ\nPath\tREG_EXPAND_SZ\nMask\tREG_DWORD\nBlob\tREG_BINARY\nEmpty\tREG_BINARY\n(default)\tREG_SZ\n' \
  "$quor" reg list "$K"

# Errors: one line "quor: <what>: <why>" and status 1.
expect_error "missing value" 1 "quor: reg get: $K: no value 'Count'" "$quor" reg get "$K" Count
expect_error "missing key" 1 "quor: reg list: $K\\Nope: no such key" "$quor" reg list "$K\\Nope"
expect_error "deleted key" 1 "quor: reg del: $K\\Sub: no such key" "$quor" reg del "$K\\Sub"
expect_error "root" 1 "quor: reg del: HKCU: a root key cannot be deleted" "$quor" reg del HKCU
expect_error "bad root" 1 "quor: reg get: Software\\Acme: a key begins with HKCR, HKCU, HKLM, HKU or HKCC" \
  "$quor" reg get 'Software\Acme' x
expect_error "bad integer" 1 "quor: reg set: '12x' is not an integer of 32 bits" "$quor" reg set "$K" n 12x --type integer
expect_error "too big" 1 "quor: reg set: '4294967296' is not an integer of 32 bits" "$quor" reg set "$K" n 4294967296 --type integer
expect_error "bad hex" 1 "quor: reg set: '0g' is not a list of hexadecimal bytes" "$quor" reg set "$K" n 0g --type binary
printf 'not a database, but long enough to have a header page ............................' >"$tmp/bad.db"
QUOR_REGISTRY=$tmp/bad.db expect_error "broken store" 1 \
  "quor: reg get: $K: Registry store $tmp/bad.db: file is not a database" "$quor" reg get "$K" x
"$quor" reg set "$K" x y --type nope 2>/dev/null
[ $? = 2 ] || fail "unknown type: not a usage error"

# A store that does not exist is not created by reading it.
QUOR_REGISTRY=$tmp/none/reg.db "$quor" reg get "$K" x 2>/dev/null
[ -e "$tmp/none" ] && fail "reading created the store"

out=$("$quor" sys) || fail "sys: status $?"
for field in "memory total" "memory available" "memory used by quor" "wired address" "wireless address" "processors" "temporary directory"; do
  grep -q "^$field:	" <<<"$out" || fail "sys: no $field"
done
grep -Eq '^wired address:	([0-9A-F]{2}-)+[0-9A-F]{2}' <<<"$out" || fail "sys: address form"

[ "$failures" = 0 ] && echo "reg: all passed"
exit $((failures > 0))
