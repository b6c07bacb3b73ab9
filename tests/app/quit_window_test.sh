#!/usr/bin/env bash
# In the real window, with a filled crossword that no file holds: closing the
# window asks and the program stays; a key other than L declines; closing
# twice quits with status 0.
set -u
program=$1
build=$2
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
closer="$build/send_close"
[ -x "$closer" ] || { echo "skipped: no send_close"; exit 77; }
[ -f "$build/share/WORDS.WRD" ] || { echo "skipped: no default dictionary was built"; exit 77; }

work="$build/test-runs/quit-window"
rm -rf "$work"
mkdir -p "$work/folder"
cp "$build/share/GRATING.NET" "$build/share/WORDS.WRD" "$build/share/WORDS.DSC" "$work/folder"
log="$work/log.txt"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$log" 2>&1 &
xvfb=$!
app=
cleanup() { [ -n "$app" ] && kill "$app" 2>/dev/null; kill "$xvfb" 2>/dev/null; }
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

cd "$work/folder"
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy "$program" --scale 1 --seed 1 >>"$log" 2>&1 &
app=$!
win=$(timeout 20 xdotool search --sync --name '^Veldorankis$' | head -n 1)
[ -n "$win" ] || { echo "no window appeared"; cat "$log"; exit 1; }
alive() { kill -0 "$app" 2>/dev/null; }
key() { xdotool key --window "$win" "$@"; sleep 0.7; }

# Past the title (Space is no hot key of the main menu), sound off, then the
# composition menu fills grid 1; a key ends the blinking of its end.
for _ in $(seq 6); do key space; done
key F2
key 2
key 5
sleep 6
key x
key 0
alive || { echo "the program ended before the question"; cat "$log"; exit 1; }

"$closer" "$win"
sleep 1.5
alive || { echo "closing the window with an unsaved crossword quit without asking"; exit 1; }
key n
alive || { echo "declining the question ended the program"; exit 1; }

"$closer" "$win"
sleep 1.5
alive || { echo "the first close quit at once"; exit 1; }
"$closer" "$win"
for _ in $(seq 100); do alive || break; sleep 0.1; done
if alive; then echo "a second close while the question is up did not quit"; exit 1; fi
wait "$app"
status=$?
app=
[ "$status" -eq 0 ] || { echo "exit status $status"; cat "$log"; exit 1; }
echo "asked at the first close, declined, quit at the second close with status 0"
