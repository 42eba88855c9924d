#!/usr/bin/env bash
# `quor save-dialog` end to end with the prompts answered from standard input: type and name,
# the type change renaming the proposal, the forced extension, cancel, the overwrite question
# in all its answers, a forbidden directory, and the errors when no dialog can be shown.
# Usage: dialog_test.sh PATH/TO/quor
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"
mkdir -p "$tmp/sub"
echo x >"$tmp/old.txt"
params="filter=\"Text files|*.txt|CSV files|*.csv\" initialdir=\"$tmp\""

# run NAME STATUS WANT INPUT [OPTIONS...]: status and standard output of save-dialog answered
# from INPUT (read as printf %b), with Parameters $P or $params; every run is bounded in time.
run() {
  local name=$1 status=$2 want=$3 input=$4
  shift 4
  local got
  got=$(printf '%b' "$input" | timeout 20 "$quor" save-dialog --backend stdin --params "${P:-$params}" "$@" 2>"$tmp/err")
  local s=$?
  [ "$s" = "$status" ] || fail "$name: status $s: $(cat "$tmp/err")"
  [ "$got" = "$(printf '%b' "$want")" ] || fail "$name: got '$got'"
}

run "typed name" 0 "$tmp/report.txt" '\nreport.txt\n'
run "proposal kept" 0 "1\t$tmp/draft.txt" '\n\n' --file draft.txt --print-index
run "type change renames" 0 "2\t$tmp/draft.csv" '2\n\n' --file draft.txt --print-index
run "proposed type" 0 "2\t$tmp/a.csv" '\na.csv\n' --filter-index 2 --print-index
P="ext=dat initialdir=\"$tmp\"" run "forced extension" 0 "$tmp/x.dat" '\nx.txt\n'
run "absolute name" 0 "$tmp/sub/y.txt" "\n$tmp/sub/y.txt\n"
run "cancel" 1 "" ''
run "cancel at the name" 1 "" '2\n'
run "overwrite yes" 0 "$tmp/old.txt" '\nold.txt\n' --overwrite yes
run "overwrite no" 0 "$tmp/new.txt" '\nold.txt\n\nnew.txt\n' --overwrite no
run "ask: y" 0 "$tmp/old.txt" '\nold.txt\ny\n'
run "ask: n" 0 "$tmp/n2.txt" '\nold.txt\nn\n\nn2.txt\n'
run "ask: empty, then y" 0 "$tmp/old.txt" '\nold.txt\n\n\n\ny\n'
run "ask: c" 1 "" '\nold.txt\nc\n'
run "ask: end of input" 1 "" '\nold.txt\n'
run "forbidden directory" 0 "$tmp/ok.txt" "\nsub/a.txt\n\n$tmp/ok.txt\n" --forbidden "$tmp/SUB"
grep -qF "quor: save-dialog: $tmp/sub/: directory not allowed, choose another" "$tmp/err" || fail "forbidden: message"

# No dialog at all: neither a display nor a terminal (a new session has no terminal).
for backend in auto desktop terminal; do
  env -u DISPLAY -u WAYLAND_DISPLAY setsid -w timeout 20 "$quor" save-dialog --backend "$backend" </dev/null >/dev/null 2>"$tmp/err"
  [ $? = 1 ] || fail "$backend without display: status"
  case $backend in
    auto) want="quor: save-dialog: there is neither a display nor a terminal to show the dialog on" ;;
    desktop) want="quor: save-dialog: the desktop dialog is not available: no display" ;;
    terminal) want="quor: save-dialog: there is no terminal to show the dialog on" ;;
  esac
  [ "$(cat "$tmp/err")" = "$want" ] || fail "$backend without display: $(cat "$tmp/err")"
done
"$quor" save-dialog --backend nowhere >/dev/null 2>&1
[ $? = 2 ] || fail "unknown backend: status"

[ "$failures" -eq 0 ] && echo "dialog: all cases passed"
[ "$failures" -eq 0 ]
