#!/usr/bin/env bash
# scripts/build shows its progress while it builds (on stderr, which
# scripts/run leaves on the terminal) and gives only the build folder on
# stdout, which scripts/run reads. cmake is a stand-in here: no real build.
set -euo pipefail
build=$(realpath "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
work="$build/test-runs/build_progress"
rm -rf "$work"
mkdir -p "$work/bin"
cat >"$work/bin/cmake" <<'CMAKE'
#!/usr/bin/env bash
if [ "$1" = "--build" ]; then echo "[ 42%] Building CXX object stand-in.o"; fi
CMAKE
chmod +x "$work/bin/cmake"
PATH="$work/bin:$PATH" "$root/scripts/build" >"$work/stdout" 2>"$work/stderr"
[ "$(cat "$work/stdout")" = "$root/build/release" ] || { echo "stdout: $(cat "$work/stdout")"; exit 1; }
grep -q "Building CXX object" "$work/stderr" || { echo "no progress shown: $(cat "$work/stderr")"; exit 1; }
echo "progress on stderr, the folder on stdout"
