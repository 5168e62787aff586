// Reads the help recipe of a Makefile, whose lines each name one target.
#include "make_help.h"

#include <regex>
#include <sstream>

std::set<std::string> helped_targets(const std::string& makefile) {
    std::set<std::string> targets;
    const size_t start = makefile.find("\nhelp:");
    if (start == std::string::npos) return targets;
    std::istringstream lines(makefile.substr(start + 1));
    const std::regex line(R"(^\t@echo "make ([a-z0-9-]+):)");
    std::string s;
    std::getline(lines, s);
    while (std::getline(lines, s) && !s.empty() && s[0] == '\t') {
        std::smatch m;
        if (std::regex_search(s, m, line)) targets.insert(m[1]);
    }
    return targets;
}
