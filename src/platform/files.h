#pragma once
// Files of the current folder, found as DOS found them: a name that does not
// exist exactly matches an existing file whose name differs only in case.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

std::string resolve_file_name(const std::string& name);

// All n bytes to fd, at a position (pwrite) or where the file stands, again
// after a signal; false on an error or a full disk.
bool write_all_at(int fd, const void* data, size_t n, int64_t at);
bool write_all(int fd, const void* data, size_t n);
FILE* open_file(const std::string& name, const char* mode);
// Names in the folder of the pattern that match its last part, where '*'
// stands for any run of characters and '?' for one; case-insensitive, sorted.
std::vector<std::string> find_files(const std::string& pattern);
