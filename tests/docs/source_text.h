// The tree's own files as text, for the checks that hold the documents to the tree.
#pragma once

#include <string>

// The whole file at `path`, relative to the source tree; empty when it cannot be read.
std::string read_source(const std::string& path);
