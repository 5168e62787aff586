// `make help` gives every target of the Makefile a line, so a target added without one
// fails here rather than going unlisted.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string makefile() {
    std::ifstream in(std::string(BUTTONS_SOURCE_DIR) + "/Makefile");
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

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

// The targets that the help recipe's lines name ("make <target>: ...").
std::set<std::string> helped_targets(const std::string& text) {
    std::set<std::string> targets;
    const size_t start = text.find("\nhelp:");
    if (start == std::string::npos) return targets;
    std::istringstream lines(text.substr(start + 1));
    const std::regex line(R"(^\t@echo "make ([a-z0-9-]+):)");
    std::string s;
    std::getline(lines, s);
    while (std::getline(lines, s) && !s.empty() && s[0] == '\t') {
        std::smatch m;
        if (std::regex_search(s, m, line)) targets.insert(m[1]);
    }
    return targets;
}

TEST(MakeHelp, ListsEveryTarget) {
    const std::string text = makefile();
    std::set<std::string> targets = phony_targets(text);
    ASSERT_GT(targets.size(), 10u) << "no .PHONY line found in the Makefile";
    targets.erase("all");  // `make` alone, which help names as the default
    const std::set<std::string> helped = helped_targets(text);
    for (const std::string& target : targets) {
        EXPECT_EQ(helped.count(target), 1u) << "`make help` has no line for " << target;
    }
}

}  // namespace
