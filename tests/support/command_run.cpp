/*
 * Runs a command through popen and reads its output to the end before pclose yields the exit
 * status.
 */
#include "support/command_run.h"

#include <sys/wait.h>

#include <cstdio>

CommandResult run_command(const std::string& command) {
    // This -1 stands if popen fails.
    CommandResult r{-1, {}};
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}
