// What a Markdown page names that the tree must have: make targets, CMake presets, CTest
// labels and linked files, read from where the pages put them.
#pragma once

#include <set>
#include <string>
#include <utility>

// The targets of every `make` command in the page's code, spans and blocks alike.
std::set<std::string> named_make_targets(const std::string& page);

// Each `--preset NAME` in the page's code with the kind of preset its command takes:
// "workflow", "build", "test", "configure", or "any" for a bare `--preset NAME`.
std::set<std::pair<std::string, std::string>> named_presets(const std::string& page);

// The CTest labels the page names: `-L NAME` in its code, code spans right after the word
// "label" ("labels `unit`, `docs` and `window`"), and the first column of a table whose
// first header is "label".
std::set<std::string> named_labels(const std::string& page);

// The relative targets of the page's links, as written, anchors included ("docs/a.md#b").
std::set<std::string> linked_paths(const std::string& page);

// The anchors a Markdown page's headings get, as GitHub makes them ("## Exit status" is
// "exit-status").
std::set<std::string> heading_anchors(const std::string& page);
