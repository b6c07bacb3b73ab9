#!/usr/bin/env bash
# The tools can be run from scripts/ after a build, each under its own name,
# also through a link from a folder on the user's PATH.
set -euo pipefail
build=$(realpath "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
work="$build/test-runs/wrappers"
rm -rf "$work"
mkdir -p "$work/bin"
export VELDORANKIS_BUILD=$build
for tool in veldorankis-words veldorankis-crossword veldorankis-print; do
    ln -s "$root/scripts/$tool" "$work/bin/$tool"
    for run in "$root/scripts/$tool" "$work/bin/$tool"; do
        out=$("$run" 2>&1) || true
        [[ "$out" == "usage: $tool "* ]] || { echo "$run does not run $tool: $out"; exit 1; }
    done
done
echo "scripts/ runs the three tools"
