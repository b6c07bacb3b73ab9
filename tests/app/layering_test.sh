#!/usr/bin/env bash
# Every include points down: the top (app) above the subsystems, the
# subsystems above the toolkit (shell), the toolkit above the devices, the
# devices above the machine (platform). Fixed data (data) is reachable from
# everywhere above the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
declare -A allowed=(
    [platform]="platform"
    [data]="data"
    [devices]="devices platform data"
    [shell]="shell devices platform data"
    [title]="title shell devices platform data"
    [dictionary]="dictionary shell devices platform data"
    [grids]="grids dictionary shell devices platform data"
    [composition]="composition grids dictionary shell devices platform data"
    [crossword]="crossword composition grids dictionary shell devices platform data"
)
bad=0
for folder in "${!allowed[@]}"; do
    while IFS= read -r line; do
        file=${line%%:*}
        target=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
        if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
            echo "${file#$root/} reaches up into $target/" >&2
            bad=1
        fi
    done < <(grep -rHE '^#include "[a-z_]+/' "$root/src/$folder" || true)
done
# The fill's driver sits on top of its search, backtracking and strong pass:
# inside composition only the menu that starts a fill reaches it.
while IFS= read -r file; do
    case "$file" in
    "$root/src/composition/fill_driver.cpp" | "$root/src/composition/composition_menu.cpp") ;;
    *) echo "${file#$root/} reaches up into the fill driver" >&2; bad=1 ;;
    esac
done < <(grep -rlE '^#include "composition/fill_driver.h"' "$root/src/composition" || true)
# Only the entry point includes the top.
while IFS= read -r file; do
    case "$file" in
    "$root/src/app/"* | "$root/src/main.cpp") ;;
    *) echo "${file#$root/} includes app/" >&2; bad=1 ;;
    esac
done < <(grep -rlE '^#include "app/' "$root/src" "$root/tools" || true)
exit $bad
