#include <cstdio>

#include "commands.h"

// Not built yet.
int fill_command(int, char**) {
    std::fputs("veldorankis-crossword: 'fill' is not available yet\n", stderr);
    return 2;
}
