// What the tree defines that the pages may name: the presets of CMakePresets.json and the
// labels the tests' CMake files give.
#pragma once

#include <set>
#include <string>

// The names of the presets of one kind ("configure", "build", "test" or "workflow") in
// the text of a CMakePresets.json, hidden ones left out: those cannot be run.
std::set<std::string> preset_names(const std::string& json, const std::string& kind);

// Every label that a `LABELS` property in the CMake files under tests/ gives.
std::set<std::string> test_labels();
