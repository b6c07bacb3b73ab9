#!/usr/bin/env bash
# What the program costs while it waits, in a real window under Xvfb with an
# audio thread (SDL's disk driver into /dev/null): the share of one core and
# the wake-ups a second of all its threads, at the title screen (scale 2),
# idle at the main menu and at the word prompt with its cursor blinking, each
# measured once the speaker has been silent long enough for the audio device
# to rest. CPU time is read from the scheduler's own counters (schedstat), in
# nanoseconds, not in ticks. Targets: the title below 15 % of a core; the
# menu and the prompt below 0.5 % and fewer than 100 wake-ups a second.
# Usage: bench/idle_window.sh [PROGRAM]   (default: build/release/veldorankis)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/release/veldorankis}")
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/bootstrap)"; exit 1; }
done
work=$(mktemp -d)
xvfb=
app=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

cd "$work"
python3 "$root/tests/window/empty_dictionary.py"

measure() {
    python3 - "$app" "$1" "$2" <<'PY'
import os, sys, time
pid, secs, what = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
def sample():
    cpu = 0
    switches = 0
    for t in os.listdir('/proc/%d/task' % pid):
        try:
            cpu += int(open('/proc/%d/task/%s/schedstat' % (pid, t)).read().split()[0])
            for line in open('/proc/%d/task/%s/status' % (pid, t)):
                if line.startswith(('voluntary_ctxt_switches', 'nonvoluntary_ctxt_switches')):
                    switches += int(line.split()[1])
        except FileNotFoundError:
            pass
    return cpu, switches, time.monotonic()
c0, s0, t0 = sample()
time.sleep(secs)
c1, s1, t1 = sample()
cpu = 100.0 * (c1 - c0) / 1e9 / (t1 - t0)
print('%-30s %5.2f %% of a core, %4.0f wake-ups/s' % (what, cpu, (s1 - s0) / (t1 - t0)))
PY
}

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$program" --seed 1 --scale 2 >/dev/null 2>&1 &
app=$!
wid=$(timeout 30 xdotool search --sync --name Veldorankis | head -n 1)
sleep 1
measure 5 "title screen, scale 2"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key space
sleep 7
measure 10 "main menu, idle"
xdotool key 1
sleep 0.5
xdotool key 1
sleep 7
measure 10 "word prompt, cursor blinking"
kill "$app"
wait "$app" 2>/dev/null || true
app=
