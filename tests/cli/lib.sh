# Shared by the end-to-end scripts: source it with the tool's path,
#   source "$(dirname "$0")/lib.sh" "$1"
# It sets $quor (the tool, as an absolute path) and $tmp (a scratch directory removed at exit),
# and defines fail MESSAGE (counts a failure) and the checks below. A script ends with:
# [ "$failures" -eq 0 ] ...
quor=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# expect NAME WANT COMMAND...: the command's standard output must equal WANT (read as printf %b),
# byte for byte.
expect() {
  local name=$1 want=$2
  shift 2
  local got
  got=$("$@" | od -An -c)
  [ "$got" = "$(printf '%b' "$want" | od -An -c)" ] || fail "$name: got$got"
}

# expect_in NAME INPUT WANT COMMAND...: as expect, with INPUT (read as printf %b) on the
# command's standard input.
expect_in() {
  local name=$1 input=$2
  shift 2
  expect "$name" "$@" < <(printf '%b' "$input")
}

# expect_error NAME STATUS WANT COMMAND...: the command must exit with STATUS and write WANT on
# standard error (any message when WANT is empty). Its standard output goes to $out_to
# (default /dev/null).
expect_error() {
  local name=$1 want_status=$2 want=$3
  shift 3
  local err status
  err=$("$@" 2>&1 >"${out_to:-/dev/null}")
  status=$?
  [ "$status" = "$want_status" ] || fail "$name: status $status"
  [ -z "$want" ] || [ "$err" = "$want" ] || fail "$name: said '$err'"
}
