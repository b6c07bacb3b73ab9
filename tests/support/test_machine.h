#pragma once
// An in-process headless machine for unit tests of the drawing and key layers.
#include <string>

#include "platform/headless/headless_machine.h"

// Thrown when the script has run out and the program looks for a key again.
struct ScriptEnded {};

// Installs a fresh headless machine running this key script (may be empty)
// and connects the screen to it; returns it for direct inspection.
HeadlessMachine& install_test_machine(const std::string& script = "",
                                      const std::string& trace_path = "");
