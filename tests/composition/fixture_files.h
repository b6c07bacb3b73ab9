#pragma once
// Opening and closing the test dictionaries through the dictionary's file
// layer (kept apart from the grid headers, whose names overlap).
#include <string>

// Opens BASE.WRD and BASE.DSC; true when both are open.
bool open_fixture_dictionary(const std::string& base);
void close_fixture_dictionary();
