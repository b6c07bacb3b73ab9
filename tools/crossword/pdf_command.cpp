#include <cstdio>

#include "commands.h"

// Not built yet.
int pdf_command(int, char**) {
    std::fputs("veldorankis-crossword: 'pdf' is not available yet\n", stderr);
    return 2;
}
