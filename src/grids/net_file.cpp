#include "grids/net_file.h"

#include <cstdio>

#include "data/grid_texts.h"
#include "grids/grid.h"
#include "platform/files.h"

bool write_net_file(const char* name, int width, int height) {
    FILE* f = open_file(name, "w");
    if (!f) return false;
    bool ok = std::fprintf(f, NET_HEADER_FORMAT, width, height) > 0;
    for (int y = 0; ok && y < height; ++y) {
        for (int x = 0; x < width; ++x) std::fprintf(f, NET_CELL_FORMAT, cell_at(x, y));
        ok = std::fputc('\n', f) != EOF;
    }
    return std::fclose(f) == 0 && ok;
}
