#!/usr/bin/env python3
"""Fails when a dictionary holds fewer words than it should.

  check_word_count.py WORDS_TOOL BASE AT_LEAST

WORDS_TOOL is veldorankis-words; its stats give the count.
"""

import os
import re
import subprocess
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    tool, base, at_least = sys.argv[1], sys.argv[2], int(sys.argv[3])
    # Run in the folder: a dictionary's name must be short, a build folder's path may be long.
    folder, name = os.path.split(os.path.abspath(base))
    out = subprocess.run([os.path.abspath(tool), "stats", name], cwd=folder, capture_output=True, text=True,
                         check=True).stdout
    m = re.search(r"^\s*total\s+(\d+)", out, re.MULTILINE)
    if not m:
        sys.exit(f"check_word_count: no total in the stats of {base}:\n{out}")
    words = int(m.group(1))
    print(f"{base}: {words} words, at least {at_least} wanted")
    sys.exit(0 if words >= at_least else 1)


if __name__ == "__main__":
    main()
