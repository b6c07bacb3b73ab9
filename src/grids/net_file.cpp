/*
 * Builds the grid as one text in memory, a size header and then a line per row, and hands it over
 * in a single write.
 */
#include "grids/net_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "data/grid_texts.h"
#include "grids/grid.h"
#include "platform/files.h"
#include "platform/output_files.h"

bool write_net_file(const char* name, int width, int height) {
    const std::string path = resolve_file_name(name);
    struct stat st {};
    const bool link = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    // A symbolic link skips this check because the write below replaces the link itself, so
    // whatever it points to is not touched.
    if (!link && !output_path_problem(path, OwnFormat::GRID_LIBRARY).empty()) return false;
    char line[64];
    std::snprintf(line, sizeof line, NET_HEADER_FORMAT, width, height);
    std::string text = line;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::snprintf(line, sizeof line, NET_CELL_FORMAT, cell_at(x, y));
            text += line;
        }
        text += '\n';
    }
    // A link planted at the fixed name is replaced, never followed.
    return write_output_file(path, text.data(), text.size(), OutputLinks::REPLACE) ==
           OutputWrite::OK;
}
