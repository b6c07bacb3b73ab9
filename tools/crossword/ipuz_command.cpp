#include <cstdio>

#include "commands.h"

// Not built yet.
int ipuz_command(int, char**) {
    std::fputs("veldorankis-crossword: 'ipuz' is not available yet\n", stderr);
    return 2;
}
