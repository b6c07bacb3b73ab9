# Sourced by the window tests once $work exists: starts Xvfb on a free
# display (a 1024 x 768 screen), exports DISPLAY, and on exit kills the
# program the test started as $app, then the server.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/log.txt" 2>&1 &
xvfb=$!
app=
cleanup() {
    [ -n "$app" ] && kill -KILL "$app" 2>/dev/null
    kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
