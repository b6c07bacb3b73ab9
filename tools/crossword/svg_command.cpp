#include <cstdio>

#include "commands.h"

// Not built yet.
int svg_command(int, char**) {
    std::fputs("veldorankis-crossword: 'svg' is not available yet\n", stderr);
    return 2;
}
