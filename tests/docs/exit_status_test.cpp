// The exit statuses are defined once, in src/exit_status.h; the README's table, the man
// page's list and the words `make run` gives them must name exactly the same statuses.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "source_text.h"

namespace {

// Every number that the pattern's first group captures, line by line.
std::set<int> numbers(const std::string& text, const std::string& pattern) {
    std::set<int> found;
    const std::regex line(pattern);
    std::istringstream in(text);
    for (std::string s; std::getline(in, s);) {
        std::smatch m;
        if (std::regex_search(s, m, line)) found.insert(std::stoi(m[1]));
    }
    return found;
}

// The README's table under its "Exit status" heading, up to the next heading.
std::string readme_status_section() {
    const std::string readme = read_source("README.md");
    const size_t start = readme.find("\n## Exit status");
    if (start == std::string::npos) return {};
    return readme.substr(start, readme.find("\n## ", start + 1) - start);
}

// The man page's list under its EXIT STATUS heading, up to the next heading.
std::string man_status_section() {
    const std::string page = read_source("packaging/buttons.1.in");
    const size_t start = page.find("\n.SH EXIT STATUS");
    if (start == std::string::npos) return {};
    return page.substr(start, page.find("\n.SH ", start + 1) - start);
}

TEST(ExitStatus, TheReadmeTheManPageAndMakeRunNameExactlyTheStatusesTheProgramHas) {
    const std::set<int> program =
        numbers(read_source("src/exit_status.h"), R"(^\s*exit_\w+ = (\d+),)");
    ASSERT_FALSE(program.empty()) << "no statuses found in src/exit_status.h";
    EXPECT_EQ(numbers(readme_status_section(), R"(^\| (\d+) \|)"), program) << "README.md";
    EXPECT_EQ(numbers(man_status_section(), R"(^\.B (\d+)$)"), program) << "packaging/buttons.1.in";
    // make run explains every status but success.
    std::set<int> failures = program;
    failures.erase(0);
    EXPECT_EQ(numbers(read_source("scripts/run.sh"), R"(^\s*(\d+)\) echo)"), failures)
        << "scripts/run.sh";
}

}  // namespace
