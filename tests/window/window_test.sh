#!/usr/bin/env bash
# The real window under Xvfb: keys sent with xdotool, and a screenshot that
# must match the headless picture of the same keys.
set -u
program=$1
build=$2
for tool in Xvfb xdotool import convert python3; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

# Without a display the program says so in one line and suggests --headless.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 "$program" 2>&1 >/dev/null)
status=$?
if [ "$status" -ne 2 ] || [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ] || [[ "$out" != *--headless* ]]; then
    echo "without a display: status $status, said: $out"
    exit 1
fi

work="$build/test-runs/window"
rm -rf "$work"
mkdir -p "$work/window" "$work/headless"
log="$work/log.txt"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$log" 2>&1 &
xvfb=$!
cleanup() { kill "$app" 2>/dev/null; kill "$xvfb" 2>/dev/null; }
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# An empty dictionary in each folder, so that start-up reaches the main menu.
make_dictionary() {
    python3 - "$1" <<'PY'
import struct, sys
date = bytes([0xEA, 0x07, 15, 1])
catalogue = b'Words' + b''.join(struct.pack('<HHH', s + 1, s + 1, 0) + date + date for s in range(11))
open(sys.argv[1] + '/WORDS.WRD', 'wb').write(catalogue.ljust(12 * 512, b'\0'))
open(sys.argv[1] + '/WORDS.DSC', 'wb').write(bytes(856 * 64))
PY
}
make_dictionary "$work/window"
make_dictionary "$work/headless"

# The picture the window must show: the headless run of the same keys.
cd "$work/headless"
printf 'wait 1\nSpace\nsnap menu\n"0"\n' >keys.txt
ASAN_OPTIONS=detect_leaks=0 "$program" --headless --keys keys.txt --seed 1 --date 2026-01-15 \
    || { echo "headless run failed"; exit 1; }
convert "$work/headless/menu.png" "$work/headless.ppm"

compare() {
    python3 - "$work/window.ppm" "$work/headless.ppm" <<'PY'
import sys

def ppm(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:]

ww, wh, win = ppm(sys.argv[1])
hw, hh, head = ppm(sys.argv[2])
assert (hw, hh) == (640, 350), (hw, hh)
if (ww, wh) != (640, 480):
    print("window is %dx%d, expected 640x480" % (ww, wh))
    sys.exit(1)
# Each picture row is shown as a band of one or two window rows; compare the
# window row at the middle of each band.
bad = 0
for y in range(350):
    wy = int((y + 0.5) * 480 / 350)
    a = win[wy * 640 * 3:(wy + 1) * 640 * 3]
    b = head[y * 640 * 3:(y + 1) * 640 * 3]
    bad += sum(1 for x in range(640) if a[3 * x:3 * x + 3] != b[3 * x:3 * x + 3])
print("pixels differing: %d" % bad)
sys.exit(0 if bad == 0 else 1)
PY
}

cd "$work/window"
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy "$program" --scale 1 --seed 1 \
    --date 2026-01-15 >>"$log" 2>&1 &
app=$!
win=$(timeout 20 xdotool search --sync --name '^Veldorankis$' | head -n 1)
[ -n "$win" ] || { echo "no window appeared"; cat "$log"; exit 1; }
# Space ends the title screen; start-up's first look would take a key sent too
# early, and a slow machine may need longer, so it is sent until the menu shows
# (a Space at the menu is no hot key and changes nothing).
matched=no
for _ in $(seq 20); do
    sleep 0.5
    xdotool key --window "$win" space
    sleep 0.5
    import -window "$win" "$work/window.png"
    convert "$work/window.png" "$work/window.ppm"
    if compare; then matched=yes; break; fi
done
[ $matched = yes ] || { echo "the window never showed the headless picture"; exit 1; }
xdotool key --window "$win" 0
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "the last menu entry did not end the program"; exit 1; fi
wait "$app"
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; cat "$log"; exit 1; }

# Closing the window ends the program the orderly way, with status 0.
closer="$build/send_close"
if [ -x "$closer" ]; then
    ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy "$program" --scale 1 >>"$log" 2>&1 &
    app=$!
    win=$(timeout 20 xdotool search --sync --name '^Veldorankis$' | head -n 1)
    [ -n "$win" ] || { echo "no window appeared the second time"; exit 1; }
    sleep 0.5
    "$closer" "$win" || { echo "could not ask the window to close"; exit 1; }
    for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app" 2>/dev/null; then echo "closing the window did not end the program"; exit 1; fi
    wait "$app"
    status=$?
    [ "$status" -eq 0 ] || { echo "closed window: exit status $status"; cat "$log"; exit 1; }
    echo "closing the window ended the program with status 0"
fi
