// `make help` gives every target of the Makefile a line, so a target added without one
// fails here rather than going unlisted.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "make_help.h"
#include "source_text.h"

namespace {

// The names after .PHONY, over its continued lines.
std::set<std::string> phony_targets(const std::string& text) {
    std::set<std::string> targets;
    std::smatch found;
    if (!std::regex_search(text, found, std::regex(R"(\.PHONY:((?:[^\n]*\\\n)*[^\n]*))"))) {
        return targets;
    }
    std::istringstream names(found[1].str());
    for (std::string name; names >> name;) {
        if (name != "\\") targets.insert(name);
    }
    return targets;
}

TEST(MakeHelp, ListsEveryTarget) {
    const std::string text = read_source("Makefile");
    std::set<std::string> targets = phony_targets(text);
    ASSERT_GT(targets.size(), 10u) << "no .PHONY line found in the Makefile";
    targets.erase("all");  // `make` alone, which help names as the default
    const std::set<std::string> helped = helped_targets(text);
    for (const std::string& target : targets) {
        EXPECT_EQ(helped.count(target), 1u) << "`make help` has no line for " << target;
    }
}

}  // namespace
