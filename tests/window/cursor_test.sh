#!/usr/bin/env bash
# The cursor at a prompt reaches the real window: under Xvfb, the bar under
# the next character cell is seen in about half of the looks at the window,
# and it blinks at a calm rate.
set -u
program=$(realpath "$1")
build=$(realpath "$2")
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "skipped: python3-xlib is not installed"; exit 77; }
work="$build/test-runs/cursor"
rm -rf "$work"
mkdir -p "$work"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/start_xvfb.sh"

cd "$work"
python3 "$here/empty_dictionary.py"
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy "$program" --scale 1 --seed 1 >/dev/null 2>>"$work/log.txt" &
app=$!
wid=$(timeout 30 xdotool search --sync --name '^Veldorankis$' | head -n 1)
[ -n "$wid" ] || { echo "no window"; exit 1; }
# Space ends the title (repeated: a key sent before start-up looks is not
# seen; at the main menu Space does nothing), then the dictionary menu's
# first entry: the word prompt.
for _ in 1 2 3; do sleep 0.5; xdotool key --window "$wid" space; done
sleep 0.7
xdotool key --window "$wid" 1
sleep 0.7
xdotool key --window "$wid" 1
sleep 0.7

# Picture row 346 (the bar's top row) is window row 475 at 640 x 480. Each
# look reads that row from the window as the X server holds it.
/usr/bin/python3 - "$wid" <<'PY'
import sys, time
from Xlib import X, display
d = display.Display()
w = d.create_resource_object('window', int(sys.argv[1]))
looks = []
end = time.monotonic() + 3.0
while time.monotonic() < end:
    row = w.get_image(0, 475, 640, 1, X.ZPixmap, 0xffffffff).data
    bright = sum(1 for x in range(640) if row[4 * x] > 0xC0 and row[4 * x + 1] > 0xC0)
    looks.append(bright >= 6)
    time.sleep(0.03)
shown = sum(looks) / len(looks)
changes = sum(1 for a, b in zip(looks, looks[1:]) if a != b)
print('%d looks, cursor seen in %.0f %%, %d changes in 3 s' % (len(looks), 100 * shown, changes))
ok = 0.3 <= shown <= 0.7 and 2 <= changes <= 12
sys.exit(0 if ok else 1)
PY
