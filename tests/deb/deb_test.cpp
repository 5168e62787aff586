// The Debian package as a user has it: installed with apt into a fresh Debian, whose root
// BUTTONS_DEB_ROOT names (`make check-package` makes it). Inside that root the program is
// started as its desktop entry says and by its name in the home folder, on an Xvfb of the
// test's own, and its man page is read with man. Run as root, for chroot.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "expected.h"
#include "launch.h"

namespace {

const std::string root = [] {
    const char* const r = std::getenv("BUTTONS_DEB_ROOT");
    return std::string(r != nullptr ? r : "");
}();

// The keys and values of a desktop file's [Desktop Entry] group.
std::map<std::string, std::string> desktop_entry(const std::string& file) {
    std::ifstream in(file);
    std::map<std::string, std::string> keys;
    bool in_entry = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.front() == '[') {
            in_entry = line == "[Desktop Entry]";
        } else if (in_entry && line.find('=') != std::string::npos) {
            const size_t eq = line.find('=');
            keys[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return keys;
}

// Exec's words, for an Exec without quotes or field codes (the only kind this test starts).
std::vector<std::string> exec_words(const std::string& exec) {
    std::vector<std::string> words;
    std::istringstream in(exec);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// `command` run inside the root as root on a fresh machine: in `cwd`, in an environment of
// its own with `env` added.
xdrive::ProcessSetup in_root(const std::vector<std::string>& command, const std::string& cwd,
                             const std::vector<std::string>& env = {}) {
    xdrive::ProcessSetup setup;
    setup.program = "chroot";
    setup.args = {root, "/usr/bin/env", "-i",           "-C",
                  cwd,  "HOME=/root",   "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
    setup.args.insert(setup.args.end(), env.begin(), env.end());
    setup.args.insert(setup.args.end(), command.begin(), command.end());
    return setup;
}

class DebTest : public testing::Test {
   protected:
    void SetUp() override {
        ASSERT_FALSE(root.empty()) << "BUTTONS_DEB_ROOT names no root with the package installed";
    }
};

// How a user starts it: through the desktop entry, or by its name in a terminal, in the
// home folder, where no font lies.
struct Start {
    const char* name;
    bool as_the_entry_says;
};

void PrintTo(const Start& s, std::ostream* os) {
    *os << s.name;
}

class DebStartTest : public DebTest, public testing::WithParamInterface<Start> {};

TEST_P(DebStartTest, ItAnswersInTheInstalledFontAndEscapeEndsIt) {
    const auto entry = desktop_entry(root + "/usr/share/applications/buttons.desktop");
    ASSERT_EQ(entry.count("Exec"), 1u) << "no installed desktop entry with an Exec";
    ASSERT_EQ(entry.count("Path"), 1u) << "the desktop entry names no working directory";
    ASSERT_EQ(entry.at("Exec").find_first_of("%\"'\\"), std::string::npos)
        << "an Exec this test cannot start: " << entry.at("Exec");
    // The lines go to standard output, which only a terminal shows.
    EXPECT_EQ(entry.count("Terminal") ? entry.at("Terminal") : "", "true");

    xdrive::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    const bool by_entry = GetParam().as_the_entry_says;
    xdrive::Process program(
        in_root(by_entry ? exec_words(entry.at("Exec")) : std::vector<std::string>{"buttons"},
                by_entry ? entry.at("Path") : "/root", {"DISPLAY=" + display.name()}));
    const auto window = launch::wait_painted(display);
    ASSERT_TRUE(window) << "no painted window; stderr: " << program.error_text();

    // Where a user's first press lands: the top-left stair over the window's button.
    const Point p{10, 10};
    xdrive::click(*window, p.x, p.y);
    const std::vector<std::string> expected = lines_at(p.x, p.y);
    std::vector<std::string> lines;
    while (lines.size() < expected.size()) {
        auto line = program.read_line();
        if (!line) break;
        lines.push_back(*line);
    }
    EXPECT_EQ(lines, expected);
    xdrive::tap_key(*window, XK_Escape);
    EXPECT_EQ(program.wait_exit(), 0);
    EXPECT_EQ(program.take_output(), "") << "lines the press should not have given";
    // Without a font it could use, in its working directory or installed, it would have said
    // so here.
    EXPECT_EQ(program.error_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Starts, DebStartTest,
                         testing::Values(Start{"AsItsDesktopEntrySays", true},
                                         Start{"ByNameInTheHomeFolder", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DebTest, ManShowsItsPage) {
    xdrive::Process man(in_root({"man", "buttons"}, "/", {"MANWIDTH=80"}));
    std::string page;
    while (auto line = man.read_line()) page += *line + "\n";
    EXPECT_EQ(man.wait_exit(), 0);
    EXPECT_EQ(man.error_text(), "");
    for (const char* part : {"buttons - eleven clickable buttons", "Escape", "EXIT STATUS",
                             "/usr/share/buttons/verdana.ttf"}) {
        EXPECT_NE(page.find(part), std::string::npos) << "no \"" << part << "\" in:\n" << page;
    }
}

}  // namespace
