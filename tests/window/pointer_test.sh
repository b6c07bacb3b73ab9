#!/usr/bin/env bash
# The grid editor's pointer in the real window follows the desktop's pointer
# one to one at a scale that is no whole number (1024 x 768: 1.6 across, 2.19
# down): after each move its tip stands under the desktop pointer, also after
# the desktop pointer left the grid and came back; and the desktop pointer is
# hidden over the picture while the editor shows its own, not at the menus.
set -u
program=$(realpath "$1")
build=$(realpath "$2")
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import Xlib.ext.xfixes' 2>/dev/null || { echo "skipped: python3-xlib is not installed"; exit 77; }
work="$build/test-runs/pointer"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/start_xvfb.sh"

cd "$work"
cp "$build/share/GRATING.NET" "$build/share/WORDS.WRD" "$build/share/WORDS.DSC" . ||
    { echo "the default data is not built"; exit 1; }
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy "$program" --seed 1 >/dev/null 2>>"$work/log.txt" &
app=$!
wid=$(timeout 30 xdotool search --sync --name '^Veldorankis$' | head -n 1)
[ -n "$wid" ] || { echo "no window"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" -eq 1024 ] && [ "$HEIGHT" -eq 768 ] || { echo "window ${WIDTH} x ${HEIGHT}"; exit 1; }

look() { # what: menu | editor, then pointer positions to check in the editor
    /usr/bin/python3 - "$wid" "$@" <<'PY'
import sys, time
from Xlib import X, display
from Xlib.ext import xfixes
d = display.Display()
d.xfixes_query_version()
w = d.create_resource_object('window', int(sys.argv[1]))
what, points = sys.argv[2], [tuple(map(int, p.split(','))) for p in sys.argv[3:]]
def cursor_shown():
    img = d.xfixes_get_cursor_image(w)
    return any(p >> 24 for p in img.cursor_image)
def to_picture(x, y):  # the picture pixel under a window pixel's centre
    return (2 * x + 1) * 640 // 2048, (2 * y + 1) * 350 // 1536
def tip():
    # The grid's part of the window, where the editor keeps its pointer.
    x0, y0, width, height = 480, 200, 340, 340
    img = w.get_image(x0, y0, width, height, X.ZPixmap, 0xffffffff).data
    ys, xs = [], []
    for y in range(height):
        row = img[y * 4 * width:(y + 1) * 4 * width]
        for x in range(width):
            b, g, r = row[4 * x], row[4 * x + 1], row[4 * x + 2]
            if r > 0xF0 and g > 0xF0 and b < 0x80:  # the arrow's yellow lines
                ys.append(y0 + y), xs.append(x0 + x)
    if not xs:
        return None
    px, py = to_picture(min(xs), min(ys))
    return px - 1, py - 1  # its top left yellow pixel is one step inside the tip
bad = 0
if what == 'menu':
    w.warp_pointer(300, 300); d.sync(); time.sleep(0.3)
    if not cursor_shown():
        print('the desktop pointer is hidden at the menu'); bad += 1
for x, y in points:
    w.warp_pointer(x, y); d.sync()
    want = to_picture(x, y)
    if not (324 <= want[0] <= 486 and 101 <= want[1] <= 228):
        time.sleep(0.3)  # off the grid: the program's pointer waits at its edge
        print('desktop pointer at %d,%d, off the grid: the program\'s at %s' % (x, y, tip()))
        continue
    got = None
    for _ in range(30):  # a loaded machine may take a moment
        time.sleep(0.1)
        got = tip()
        if got and abs(got[0] - want[0]) <= 1 and abs(got[1] - want[1]) <= 1:
            break
    print('desktop pointer at %d,%d (picture %d,%d): the program\'s at %s' % (x, y, want[0], want[1], got))
    if not got or abs(got[0] - want[0]) > 1 or abs(got[1] - want[1]) > 1:
        bad += 1
    if (x, y) == points[0] and cursor_shown():
        print('the desktop pointer is shown over the picture'); bad += 1
sys.exit(1 if bad else 0)
PY
}

# Title, main menu 2, grid 1, then the editor (entry 4).
for _ in 1 2 3; do sleep 0.5; xdotool key --window "$wid" space; done
sleep 0.5
look menu || exit 1
for k in 2 1 1 Return 4; do xdotool key --window "$wid" "$k"; sleep 0.4; done
# Over the grid (picture x 324..486, y 101..228), 36 pixels further, out of
# the grid and the picture's middle, and back.
look editor 600,330 636,330 660,400 900,100 620,350 || exit 1
xdotool key --window "$wid" Escape
echo "the program's pointer stood under the desktop's at each place"
