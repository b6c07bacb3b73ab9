#!/usr/bin/env bash
# The window's sound: the program runs under Xvfb with SDL's disk audio
# driver, the title is ended with a key, and the captured samples must hold
# the greeting tune's notes at their pitches, each starting and ending without
# a click, at a moderate level.
# Arguments: the program, the build folder. Exit 77: skipped.
set -uo pipefail
prog=$(realpath "$1")
build=$(realpath "$2")
for tool in Xvfb xvfb-run xdotool python3; do
    command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done

dir="$build/test-runs/audio_capture"
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir" || exit 1

# An empty dictionary, so that start-up goes straight on to the greeting.
python3 - <<'PY'
import struct
date = bytes([0xEA, 0x07, 15, 1])
catalogue = b"Words" + b"".join(struct.pack("<HHH", s + 1, s + 1, 0) + date + date for s in range(11))
open("WORDS.WRD", "wb").write(catalogue.ljust(12 * 512, b"\0"))
open("WORDS.DSC", "wb").write(bytes(856 * 64))
PY

cat >session.sh <<'EOF'
prog=$(realpath "$1")
# The system libraries under SDL leave allocations at exit that are not ours.
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$PWD/audio.raw" "$prog" --seed 1 2>program.err &
pid=$!
wid=$(timeout 30 xdotool search --sync --name Veldorankis | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill -KILL $pid; exit 1; }
sleep 1 # the title tune plays
xdotool mousemove --window "$wid" 100 100
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key space
sleep 0.3
xdotool key space # in case the first key came before the title looked for one
sleep 2.5         # the greeting lasts about 1.3 s
kill -TERM $pid
wait $pid
echo "exit status $?" >status.txt
EOF

if ! timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" bash session.sh "$prog" >session.log 2>&1; then
    cat session.log
    exit 1
fi
cat status.txt
grep -q "exit status 0" status.txt || { cat program.err; exit 1; }
[ -s audio.raw ] || { echo "no audio captured"; cat program.err; exit 1; }

python3 - audio.raw <<'EOF'
import array, statistics, sys

RATE = 48000  # the rate the window asks for, as 32-bit floats, one channel
a = array.array("f")
a.frombytes(open(sys.argv[1], "rb").read())
n = len(a)

def note_hz(value, octave_index):
    return 1193182 / (0x120000 // (value >> (8 - octave_index)))

# The greeting: G, then C, E, G, E, G an octave up. The timer starts a fresh
# period when the tune takes it over, so the menu's 10 ms click is usually
# over before the first note sounds; on a loaded machine the click can still
# end it (clicks and tunes share the speaker), so only the rest must be heard.
first = note_hz(25088, 2)
rest = [note_hz(16744, 3), note_hz(21096, 3), note_hz(25088, 3), note_hz(21096, 3),
        note_hz(25088, 3)]

# Pitch of each 10 ms window from its rising zero crossings.
WIN = 480
windows = []
for w in range(0, n - WIN, WIN):
    x = a[w:w + WIN]
    rms = (sum(v * v for v in x) / WIN) ** 0.5
    cross = [i - 1 + (-x[i - 1]) / (x[i] - x[i - 1]) for i in range(1, WIN) if x[i - 1] < 0 <= x[i]]
    f = (len(cross) - 1) * RATE / (cross[-1] - cross[0]) if rms > 0.01 and len(cross) > 2 else 0.0
    windows.append(f)

# Runs of windows at one pitch; the pitch of a run is the median of its
# inner windows (its ends may hold a change of note).
runs = []
for f in windows:
    if runs and ((f == 0) == (runs[-1][0] == 0)) and (f == 0 or abs(f - runs[-1][-1]) / f < 0.03):
        runs[-1].append(f)
    else:
        runs.append([f])
notes = []
for r in runs:
    if r[0] == 0 or len(r) < 5:
        continue
    notes.append(statistics.median(r[1:-1]))

def close(f, want):
    return abs(f - want) / want < 0.015

found = -1
for i in range(len(notes) - len(rest) + 1):
    if all(close(notes[i + k], rest[k]) for k in range(len(rest))):
        found = i
if found < 0:
    print("greeting not found; notes heard:", ["%.1f" % f for f in notes])
    sys.exit(1)
print("greeting heard:", ["%.1f" % f for f in notes[max(found - 1, 0):found + len(rest)]],
      "(first note %s)" % ("heard" if found > 0 and close(notes[found - 1], first) else "cut"))

# Starts and stops ramp up and down over a few milliseconds.
peak = max(abs(v) for v in a)
if not 0.05 <= peak <= 0.25:
    print("level %.3f is not moderate" % peak)
    sys.exit(1)
silent = 0
for i, v in enumerate(a):
    if v == 0.0:
        silent += 1
        continue
    if silent >= 96 and max(abs(s) for s in a[i:i + 24]) > 0.35 * peak:
        print("click at the start of a tone at %.3f s" % (i / RATE))
        sys.exit(1)
    silent = 0
for i in range(24, n - 96):
    if a[i - 1] != 0.0 and a[i] == 0.0 and not any(a[i:i + 96]):
        if max(abs(s) for s in a[i - 24:i]) > 0.35 * peak:
            print("click at the end of a tone at %.3f s" % (i / RATE))
            sys.exit(1)
print("level %.3f, no clicks" % peak)
EOF
