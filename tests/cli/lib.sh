# Shared by the end-to-end scripts: source it with the tool's path,
#   source "$(dirname "$0")/lib.sh" "$1"
# It sets $quor (the tool, as an absolute path) and $tmp (a scratch directory removed at exit),
# and defines fail MESSAGE (counts a failure) and expect NAME WANT COMMAND... (the command's
# standard output must equal WANT, read as printf %b, byte for byte; a script may define its own
# expect instead). A script ends with: [ "$failures" -eq 0 ] ...
quor=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

expect() {
  local name=$1 want=$2
  shift 2
  local got
  got=$("$@" | od -An -c)
  [ "$got" = "$(printf '%b' "$want" | od -An -c)" ] || fail "$name: got$got"
}
