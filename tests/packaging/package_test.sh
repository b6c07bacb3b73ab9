#!/usr/bin/env bash
# The Debian package made from this build: its dependencies, its files, and
# the installed program started from the desktop entry's launcher, headless,
# on the installed default data in a fresh home folder.
set -euo pipefail
build=$2
work="$build/test-runs/package"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v $tool >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
[ -f "$build/share/WORDS.WRD" ] || { echo "no default dictionary was built: skipped"; exit 77; }
rm -rf "$work"
mkdir -p "$work"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/veldorankis_*.deb)

# Dependencies: the runtime libraries and fonts, never the development packages.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The PDF export of veldorankis-crossword needs its fonts and cairo at run time.
for lib in libsdl2-2.0-0 libpng16 libc6 libstdc++6 libcairo2 libpango fonts-paratype; do
    [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib"
done
[[ "$depends" != *-dev* ]] || fail "Depends names a development package"

dpkg-deb -x "$deb" "$work/root"
prefix=$(grep -m1 '^CMAKE_INSTALL_PREFIX:' "$build/CMakeCache.txt" | cut -d= -f2)
inst="$work/root$prefix"
for f in bin/veldorankis bin/veldorankis-words bin/veldorankis-crossword \
    share/veldorankis/GRATING.NET share/veldorankis/WORDS.WRD share/veldorankis/WORDS.DSC \
    share/applications/veldorankis.desktop \
    share/icons/hicolor/scalable/apps/veldorankis.svg \
    share/icons/hicolor/256x256/apps/veldorankis.png \
    share/doc/veldorankis/README.md share/doc/veldorankis/README.ru.md \
    share/doc/veldorankis/copyright; do
    [ -e "$inst/$f" ] || fail "the package lacks $f"
done

# Every command has its manual page, and each one renders.
for exe in "$inst"/bin/*; do
    page="$inst/share/man/man1/$(basename "$exe").1.gz"
    [ -f "$page" ] || fail "no manual page for $(basename "$exe")"
    if command -v man >/dev/null; then
        out=$(MANWIDTH=80 man -l "$page" 2>&1) || fail "man -l $page: $out"
        [[ "$out" == *NAME* && "$out" == *SYNOPSIS* ]] || fail "$page renders without its sections"
    fi
done

# The desktop entry is valid and starts the installed launcher.
desktop="$inst/share/applications/veldorankis.desktop"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop entry not valid"
fi
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
# The package's section and the desktop's menu say the same: an office program.
section=$(dpkg-deb -f "$deb" Section)
categories=$(sed -n 's/^Categories=//p' "$desktop")
[ "$section" = editors ] && [[ "$categories" == Office\;* ]] ||
    fail "section $section and categories $categories disagree"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$inst/share/doc/veldorankis/copyright" || fail "the copyright file is not in Debian's format"
[ -x "$work/root$exec_line" ] || fail "the desktop entry starts $exec_line, not in the package"

# Started as the desktop does, in a home without a crossword folder: the
# folder gets the shipped data, the program fills a library grid with it and
# ends when told, after its question about the unsaved crossword.
home="$work/home"
mkdir -p "$home"
cat >"$work/keys" <<'KEYS'
wait 1 Space snap menu
"2" wait 1 "5" wait 600000
"0" wait 1 "0" wait 1 "L"
KEYS
status=0
HOME="$home" "$work/root$exec_line" --headless --keys "$work/keys" --trace "$work/trace" \
    --snapshots "$work" --seed 1 >"$work/stdout" 2>"$work/stderr" || status=$?
[ $status -eq 0 ] || { cat "$work/stderr"; fail "the installed program ended with status $status"; }
for f in GRATING.NET WORDS.WRD WORDS.DSC; do
    cmp -s "$home/Crosswords/$f" "$inst/share/veldorankis/$f" || fail "$f not copied into ~/Crosswords"
done
[ -f "$work/menu.png" ] || fail "the main menu was never shown"
grep -q '"UJNJDJ !"' "$work/trace" || fail "the fill did not complete"
grep -q 'Rhjccdjhl yt cj\[hfyty' "$work/trace" || fail "quitting did not ask about the crossword"
echo "package $(basename "$deb"): $(dpkg-deb -c "$deb" | wc -l) entries"
