#!/usr/bin/env bash
# The window's keyboard as a Russian user's keyboard types: physical key codes
# sent through XTest under the Russian layout. The punctuation keys must store
# the program's codes of what is printed on them (and the program's own table
# with --keyboard classic), a word typed 10 ms a key with rollover must keep
# every letter, a text pasted with Ctrl+V must arrive whole, and a 150 ms tap
# of Down must move a menu bar by one item.
set -u
program=$(realpath "$1")
build=$(realpath "$2")
for tool in Xvfb xdotool setxkbmap; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/bootstrap installs it)"; exit 1; }
done
/usr/bin/python3 -c 'import Xlib.ext.xtest' 2>/dev/null ||
    { echo "python3-xlib is not installed (scripts/bootstrap installs it)"; exit 1; }

work="$build/test-runs/keyboard"
rm -rf "$work"
mkdir -p "$work"
log="$work/log.txt"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$log" 2>&1 &
xvfb=$!
app=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
setxkbmap -layout ru || { echo "setxkbmap -layout ru failed"; exit 1; }

# One session: start in an empty dictionary, add a word whose text is every
# punctuation key, add a word typed fast, look at the dictionary menu after a
# short tap of Down, and quit. Prints what it saw.
session() {
    local folder=$1
    shift
    mkdir -p "$folder"
    /usr/bin/python3 - "$folder" <<'PY'
import struct, sys
date = bytes([0xEA, 0x07, 15, 1])
catalogue = b'Words' + b''.join(struct.pack('<HHH', s + 1, s + 1, 0) + date + date for s in range(11))
open(sys.argv[1] + '/WORDS.WRD', 'wb').write(catalogue.ljust(12 * 512, b'\0'))
open(sys.argv[1] + '/WORDS.DSC', 'wb').write(bytes(856 * 64))
PY
    (cd "$folder" && exec env ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy \
        "$program" --seed 1 --scale 1 "$@" >"$folder/stdout.txt" 2>"$folder/stderr.txt") &
    app=$!
    local wid
    wid=$(timeout 30 xdotool search --sync --name Veldorankis | head -n 1)
    [ -n "$wid" ] || { echo "no window"; kill -KILL "$app"; return 1; }
    xdotool windowfocus --sync "$wid" 2>/dev/null
    /usr/bin/python3 - "$wid" <<'PY'
import sys, time
from Xlib import X, display
from Xlib.ext import xtest

d = display.Display()
win = d.create_resource_object('window', int(sys.argv[1]))
SHIFT = 42

def key(scan, down):
    # X key codes are the PC keyboard's (evdev) codes + 8.
    xtest.fake_input(d, X.KeyPress if down else X.KeyRelease, scan + 8)
    d.sync()

def tap(scan, shift=False, hold=0.03, gap=0.12):
    if shift:
        key(SHIFT, True)
    key(scan, True)
    time.sleep(hold)
    key(scan, False)
    if shift:
        key(SHIFT, False)
    time.sleep(gap)

SPACE, ENTER, ESC, DOWN = 57, 28, 1, 108
LETTERS = {}
for first, row in ((16, 'qwertyuiop'), (30, 'asdfghjkl'), (44, 'zxcvbnm')):
    for i, c in enumerate(row):
        LETTERS[c] = first + i

time.sleep(1.0)
tap(SPACE, gap=0.8)             # the title
tap(2, gap=0.4)                 # "1": the dictionary menu
tap(2, gap=0.4)                 # "1": adding words
for ch in 'ckjdj':
    tap(LETTERS[ch])
tap(ENTER, gap=0.3)
# . , ? : ; No " ё Ё % ( ) as printed on a Russian keyboard
for scan, shift in [(53, False), (53, True), (8, True), (7, True), (5, True), (4, True),
                    (3, True), (41, False), (41, True), (6, True), (10, True), (11, True)]:
    tap(scan, shift)
tap(ENTER, gap=0.6)
# A second word typed fast, each key pressed 10 ms after the one before and
# let go 25 ms after its press (rollover), then its text the same way.
def rollover(word):
    scans = [LETTERS[c] for c in word]
    events = []
    for i, s in enumerate(scans):
        events.append((i * 0.010, s, True))
        events.append((i * 0.010 + 0.025, s, False))
    start = time.time()
    for t, s, down in sorted(events):
        while time.time() - start < t:
            time.sleep(0.001)
        key(s, down)
    time.sleep(0.3)
rollover('gjkrf')
tap(ENTER, gap=0.3)
rollover('ntrcnjdsq')
tap(ENTER, gap=0.6)
# A third word, whose text is pasted with Ctrl+V from the clipboard.
from Xlib import Xatom
from Xlib.protocol import event as xevent
text = 'Кот, ёж.'.encode()
owner = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
CLIPBOARD, UTF8, TARGETS = (d.intern_atom(n) for n in ('CLIPBOARD', 'UTF8_STRING', 'TARGETS'))
owner.set_selection_owner(CLIPBOARD, X.CurrentTime)
d.sync()
def serve(seconds):
    # Until a while after the program first asked for the text (a loaded
    # machine may be slow to ask; asking whether there is text asks too).
    end = time.time() + seconds
    while time.time() < end:
        while d.pending_events():
            e = d.next_event()
            if e.type != X.SelectionRequest:
                continue
            prop = e.property if e.property != X.NONE else e.target
            if e.target == TARGETS:
                e.requestor.change_property(prop, Xatom.ATOM, 32, [TARGETS, UTF8])
            elif e.target in (UTF8, Xatom.STRING):
                e.requestor.change_property(prop, e.target, 8, text)
                end = min(end, time.time() + 1.5)
            else:
                prop = X.NONE
            e.requestor.send_event(xevent.SelectionNotify(time=e.time, requestor=e.requestor,
                                                          selection=e.selection, target=e.target,
                                                          property=prop))
            d.flush()
        time.sleep(0.005)
for ch in 'rjn':
    tap(LETTERS[ch])
tap(ENTER, gap=0.3)
CTRL, V = 29, 47
key(CTRL, True)
key(V, True)
key(V, False)
key(CTRL, False)
serve(15)
tap(ENTER, gap=0.6)
tap(LETTERS['a'])
tap(LETTERS['b'])
tap(ENTER, gap=0.6)             # too short: back to the dictionary menu
# A 150 ms tap of Down moves the bar by one item.
key(DOWN, True)
time.sleep(0.15)
key(DOWN, False)
time.sleep(0.8)
geo = win.get_geometry()
root = d.screen().root
pos = win.translate_coords(root, 0, 0)
ox, oy = -pos.x, -pos.y
bar = []
for i in range(10):
    # The dictionary menu at (62, 24): item i's bar in picture rows 24+13i+5..16.
    y = (24 + 13 * i + 10) * geo.height // 350
    x = (62 + 8) * geo.width // 640
    px = root.get_image(ox + x, oy + y, 1, 1, X.ZPixmap, 0xffffffff).data
    bar.append(px[0] + px[1] + px[2])
print('highlighted', [i for i, v in enumerate(bar) if v > 600])
tap(11, gap=0.4)                # "0": back to the main menu
tap(11, gap=0.4)                # "0": the end
PY
    local status=0
    for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app" 2>/dev/null; then
        echo "the program did not end"
        kill -KILL "$app"
        return 1
    fi
    wait "$app" || status=$?
    app=
    [ "$status" -eq 0 ] || { echo "exit status $status"; cat "$folder/stderr.txt"; return 1; }
}

check() {
    local folder=$1 text=$2 seen=$3
    /usr/bin/python3 - "$folder" "$text" "$seen" <<'PY'
import sys
folder, want, seen = sys.argv[1], sys.argv[2].encode('latin-1'), sys.argv[3]
wrd = open(folder + '/WORDS.WRD', 'rb').read()
dsc = open(folder + '/WORDS.DSC', 'rb').read()
ok = True
for word in (b'CKJDJ', b'GJKRF', b'RJN'):
    if word not in wrd:
        print('word', word, 'missing: typing lost letters')
        ok = False
texts = [dsc[i:i + 64].split(b'\0')[0] for i in range(0, len(dsc), 64)]
texts = [t for t in texts if t]
if want not in texts:
    print('text %r not stored; texts: %r' % (want, texts))
    ok = False
if b'Rjn^ /;&' not in texts:
    print('pasted text not stored; texts: %r' % texts)
    ok = False
if b'Ntrcnjdsq' not in texts and b'ntrcnjdsq' not in texts:
    print('fast text lost letters; texts: %r' % texts)
    ok = False
if 'highlighted [1]' not in seen:
    print('after a 150 ms tap of Down:', seen)
    ok = False
sys.exit(0 if ok else 1)
PY
}

fail=0
seen=$(session "$work/russian") || { echo "$seen"; exit 1; }
check "$work/russian" '&^(%$#@/?)~`' "$seen" && echo "russian: punctuation, fast typing and the tap are right" || fail=1
seen=$(session "$work/classic" --keyboard classic) || { echo "$seen"; exit 1; }
check "$work/classic" '/?&^$#@`~%()' "$seen" && echo "classic: the program's own table" || fail=1
exit $fail
