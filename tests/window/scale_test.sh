#!/usr/bin/env bash
# The window never opens larger than the screen: on a 1024 x 768 screen a
# --scale of 3 is lowered to 1 with a note on stderr, and the window fits.
# Without --scale it opens at the largest 4:3 size the screen holds, and
# --trace and --snapshots, which only a headless run keeps, are said to be
# ignored.
set -u
program=$(realpath "$1")
build=$(realpath "$2")
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/bootstrap installs it)"; exit 1; }
done
work="$build/test-runs/scale"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/start_xvfb.sh"

cd "$work"
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy "$program" --scale 3 >/dev/null 2>"$work/stderr.txt" &
app=$!
wid=$(timeout 30 xdotool search --sync --name '^Veldorankis$' | head -n 1)
[ -n "$wid" ] || { echo "no window"; exit 1; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$wid")"
kill -TERM "$app"
wait "$app"
status=$?
app=
note=$(cat "$work/stderr.txt")
echo "window ${WIDTH} x ${HEIGHT}; stderr: $note"
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
[ "$WIDTH" -le 1024 ] && [ "$HEIGHT" -le 768 ] || { echo "the window is larger than the screen"; exit 1; }
[[ "$note" == *"--scale 3 does not fit"*"using --scale 1"* ]] || { echo "no note about the lowered scale"; exit 1; }

ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy "$program" --trace t.txt --snapshots . \
    >/dev/null 2>"$work/stderr.txt" &
app=$!
wid=$(timeout 30 xdotool search --sync --name '^Veldorankis$' | head -n 1)
[ -n "$wid" ] || { echo "no window"; exit 1; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$wid")"
kill -TERM "$app"
wait "$app"
app=
note=$(cat "$work/stderr.txt")
echo "default window ${WIDTH} x ${HEIGHT}; stderr: $note"
[ "$WIDTH" -eq 1024 ] && [ "$HEIGHT" -eq 768 ] || { echo "not the largest 4:3 size"; exit 1; }
[[ "$note" == *"ignores --trace and --snapshots"*"headless"* ]] || { echo "no note about --trace"; exit 1; }
[ ! -e t.txt ] || [ ! -s t.txt ] || { echo "a trace was written"; exit 1; }
