#pragma once
// Files of the current folder, found as DOS found them: a name that does not
// exist exactly matches an existing file whose name differs only in case.
#include <cstdio>
#include <string>
#include <vector>

std::string resolve_file_name(const std::string& name);
FILE* open_file(const std::string& name, const char* mode);
// Names in the folder of the pattern that match its last part, where '*'
// stands for any run of characters and '?' for one; case-insensitive, sorted.
std::vector<std::string> find_files(const std::string& pattern);
