#!/usr/bin/env bash
# `quor save-dialog` with the real GTK file chooser on a virtual display: xdotool types a name,
# switches the file type (the name follows the type) and presses Save; the tool must print the
# chosen name and type. Skipped (status 77) when Xvfb, xdotool or the GTK plugin is missing.
# With QUOR_DIALOG_SCREENSHOT=FILE.png a picture of the open dialog is kept (needs xwd and
# netpbm). Every step has a hard time limit.
# Usage: dialog_gtk_test.sh PATH/TO/quor
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"
skip() {
  echo "SKIP: $*"
  exit 77
}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -f "$(dirname "$quor")/libquor-gtk-dialog.so" ] || skip "the GTK dialog plugin was not built (GTK 3 missing)"

# A display of our own, on the first free number.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
pids=("$xvfb")
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  sleep 0.1
done
[ -s "$tmp/display" ] || skip "Xvfb did not start: $(tail -n 3 "$tmp/xvfb.log")"
export DISPLAY=":$(cat "$tmp/display")"
# GTK quietly: no accessibility bus, no settings daemon, no desktop portal.
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory GTK_USE_PORTAL=0 XDG_RUNTIME_DIR="$tmp"
unset WAYLAND_DISPLAY
mkdir -p "$tmp/out"
x() { timeout 10 xdotool "$@"; }

timeout 30 "$quor" save-dialog --backend desktop --print-index --file draft.txt \
  --params "filter=\"Text files|*.txt|CSV files|*.csv\" caption=\"Save report\" initialdir=\"$tmp/out\"" \
  >"$tmp/result" 2>"$tmp/err" &
dialog=$!
pids+=("$dialog")

window=$(x search --sync --onlyvisible --name '^Save report$' | head -n 1)
if [ -z "$window" ]; then
  fail "the dialog did not appear: $(cat "$tmp/err")"
else
  x windowfocus --sync "$window"
  x key --delay 30 ctrl+a
  x type --delay 30 "report.txt"
  # The file-type box is the combo at the bottom right; the mouse wheel over it picks the next
  # type.
  eval "$(x getwindowgeometry --shell "$window")"
  x mousemove --window "$window" $((WIDTH - 80)) $((HEIGHT - 75)) click 5
  sleep 0.5
  if [ -n "${QUOR_DIALOG_SCREENSHOT:-}" ] && command -v xwd >/dev/null && command -v pnmtopng >/dev/null; then
    timeout 10 xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$QUOR_DIALOG_SCREENSHOT"
  fi
  x key --delay 30 Return
fi
timeout 20 tail --pid="$dialog" -f /dev/null
wait "$dialog"
status=$?
[ "$status" = 0 ] || fail "status $status: $(cat "$tmp/err")"
[ "$(cat "$tmp/result")" = "$(printf '2\t%s' "$tmp/out/report.csv")" ] || fail "got '$(cat "$tmp/result")'"

[ "$failures" -eq 0 ] && echo "dialog_gtk: all cases passed"
[ "$failures" -eq 0 ]
