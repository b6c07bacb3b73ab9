#pragma once
// Printed pages as files: a PDF of all of them at their true size, or one
// black-and-white PNG per page at one pixel per dot.
#include <string>
#include <vector>

#include "platform/escp_pages.h"

// Writes every page to path (through a new file renamed into place).
bool write_pages_pdf(const std::string& path, const std::vector<PrintedPage>& pages);
// One page, 1 bit per pixel, with the dot sizes (90 x 72 per inch) recorded.
bool write_page_png(const std::string& path, const PrintedPage& page);
// NAME.png -> NAME-k.png.
std::string numbered_page_path(const std::string& path, int k);
