#pragma once
#include <string>

struct CommandResult {
    int status; // exit status; -1 when it did not exit
    std::string output;
};

// Runs a shell command line, its standard error joined to its output.
CommandResult run_command(const std::string& command);
