#!/usr/bin/env bash
# The window's sound: the program runs under Xvfb with SDL's disk audio
# driver, the title is ended with a key, and the captured samples must hold
# the greeting tune's notes at their pitches, each starting and ending without
# a click, at a moderate level; then a stored word's sweep, heard as a falling
# tone, and a fill's placement beeps, heard apart.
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

# The shipped dictionary and grid library: a word is added (its sweep) and a
# grid is filled (its placement beeps).
cp "$build/share/GRATING.NET" "$build/share/WORDS.WRD" "$build/share/WORDS.DSC" . ||
    { echo "the default data is not built"; exit 1; }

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
# A word and its text: the sweep of a stored word.
for k in 1 1 c k j d j r f Return; do xdotool key $k; sleep 0.15; done
sleep 0.3
xdotool key f Return
sleep 1
for k in a b Return 0; do xdotool key $k; sleep 0.3; done
# Grid 1 filled: a short beep for each word placed.
for k in 2 1 1 Return 5; do xdotool key $k; sleep 0.3; done
sleep 5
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

# The sweep of a stored word: 2,000 steps from 3,999 Hz down to 2,000 Hz,
# heard as a falling tone of about 100 ms, not as one tone.
best = []
run = []
for f in windows:
    if 1900 < f < 4100 and run and 30 < run[-1] - f < 600:
        run.append(f)
    else:
        run = [f] if 1900 < f < 4100 else []
    if len(run) > len(best):
        best = list(run)
if len(best) < 5 or best[0] - best[-1] < 1000:
    print("no sweep heard; longest falling run:", ["%.0f" % f for f in best])
    sys.exit(1)
print("sweep heard: %d ms from %.0f to %.0f Hz" % (10 * len(best), best[0], best[-1]))

# The fill's placement beeps: 5 ms at about 3,005 Hz each, with silence
# between them. Half-millisecond blocks, loud or quiet.
BLOCK = 24
loud = []
for b in range(0, n - BLOCK, BLOCK):
    x = a[b:b + BLOCK]
    loud.append((sum(v * v for v in x) / BLOCK) ** 0.5 > 0.1 * peak)
def pitch(lo, hi):
    x = a[lo:hi]
    cross = [i for i in range(1, len(x)) if x[i - 1] < 0 <= x[i]]
    return (len(cross) - 1) * RATE / (cross[-1] - cross[0]) if len(cross) > 2 else 0.0
beeps = 0
i = 0
while i < len(loud):
    if not loud[i]:
        i += 1
        continue
    j = i
    while j < len(loud) and loud[j]:
        j += 1
    quiet_after = 0
    while j + quiet_after < len(loud) and not loud[j + quiet_after]:
        quiet_after += 1
    length_ms = (j - i) * BLOCK * 1000 / RATE
    f = pitch(i * BLOCK, j * BLOCK)
    if 3 <= length_ms <= 10 and abs(f - 3005) / 3005 < 0.03 and quiet_after >= 2:
        beeps += 1
    i = j
if beeps < 20:
    print("placement beeps heard apart: %d" % beeps)
    sys.exit(1)
print("placement beeps heard apart: %d" % beeps)
EOF
