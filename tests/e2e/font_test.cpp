// Every verdana.ttf the program may meet, in one table: each run answers presses and ends
// with 0, and either labels its buttons in that font with nothing on standard error, or
// labels them in Allegro's built-in font after one line on standard error that says why.
// An installed copy started elsewhere finds the font installed beside it. And a verdana.ttf
// rewritten right after the check does not reach Allegro.
#include <X11/keysym.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture.h"
#include "labels.h"
#include "launch.h"
#include "made_fonts.h"
#include "window_test.h"

namespace fs = std::filesystem;

namespace {

// Where the entries that link to something made for them point: a file nobody may read, a
// file larger than any font the program takes and one just as large as it takes, an empty
// file, a link to itself, nothing.
const std::string& made_here() {
    static const std::string dir = [] {
        std::string pattern = (fs::temp_directory_path() / "font-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return std::string();
        std::ofstream(pattern + "/unreadable") << "not a font";
        chmod((pattern + "/unreadable").c_str(), 0);
        std::ofstream(pattern + "/empty");
        // Sparse: they take no room on the disk.
        std::ofstream(pattern + "/large").close();
        fs::resize_file(pattern + "/large", font_file_limit + 1);
        std::ofstream(pattern + "/at-limit").close();
        fs::resize_file(pattern + "/at-limit", font_file_limit);
        fs::create_symlink(pattern + "/loop", pattern + "/loop");
        return pattern;
    }();
    return dir;
}

struct Removal : testing::Environment {
    void TearDown() override {
        std::error_code ignored;
        if (!made_here().empty()) fs::remove_all(made_here(), ignored);
    }
};
testing::Environment* const removal = testing::AddGlobalTestEnvironment(new Removal);

struct FontCase {
    std::string name;
    bool placed;         // whether there is a verdana.ttf at all
    FontEntry entry;     // how it is put there
    std::string target;  // what it copies or links to: a path, or a file in made_here()
    std::string says;    // words of the warning; empty: the labels are drawn in the font
    bool sized_for_the_demo = false;  // a made font whose verdict holds for the demo's layout
};

void PrintTo(const FontCase& c, std::ostream* os) {
    *os << c.name;
}

std::string target_path(const FontCase& c) {
    if (c.target.empty() || c.target[0] == '/') return c.target;
    return made_here() + "/" + c.target;
}

// Root reads any file whatever its mode through these two capabilities; a program started
// without them meets the mode as anyone else does.
const std::vector<std::string> without_root_reading = {
    "setpriv", "--inh-caps=-dac_override,-dac_read_search",
    "--bounding-set=-dac_override,-dac_read_search", "--"};

// Whether a program started through `wrapper` is refused `file`; false also where the
// wrapper cannot start one.
bool refused_through(const std::vector<std::string>& wrapper, const std::string& file) {
    xdrive::ProcessSetup setup;
    setup.program = wrapper.front();
    setup.args.assign(wrapper.begin() + 1, wrapper.end());
    setup.args.insert(setup.args.end(), {"test", "!", "-r", file});
    return xdrive::Process(setup).wait_exit() == 0;
}

std::vector<FontCase> cases() {
    std::vector<FontCase> all = {
        {"missing", false, FontEntry::copy, "", "it cannot be opened (No such file or directory)"},
        {"dangling_link", true, FontEntry::link, "nothing",
         "it cannot be opened (No such file or directory)"},
        {"link_loop", true, FontEntry::link, "loop",
         "it cannot be opened (Too many levels of symbolic links)"},
        {"unreadable", true, FontEntry::link, "unreadable",
         "it cannot be opened (Permission denied)"},
        {"fifo", true, FontEntry::fifo, "", "it is a FIFO, not a font file"},
        {"directory", true, FontEntry::directory, "", "it is a directory, not a font file"},
        {"dev_zero", true, FontEntry::link, "/dev/zero",
         "it is a character device, not a font file"},
        {"dev_null", true, FontEntry::link, "/dev/null",
         "it is a character device, not a font file"},
        {"too_large", true, FontEntry::link, "large", "it is larger than 8 MiB"},
        {"at_limit", true, FontEntry::link, "at-limit", "it is no TrueType or OpenType file"},
        {"empty", true, FontEntry::link, "empty", "it is no TrueType or OpenType file"},
        {"linked_label_font", true, FontEntry::link, launch::build_dir() + "/verdana.ttf", ""},
    };
#ifdef MADE_FONTS
    for (const MadeFont& f : made_fonts) {
        all.push_back({made_font_name(f), true, FontEntry::copy,
                       launch::build_dir() + "/test-fonts/" + f.file, f.says,
                       f.sized_for_the_demo});
    }
#endif
    return all;
}

class FontTest : public WindowTest, public testing::WithParamInterface<FontCase> {};

TEST_P(FontTest, RunsOnInTheFontOrTheBuiltInOne) {
    const FontCase& c = GetParam();
    if (c.sized_for_the_demo && !layout_is_the_demos()) GTEST_SKIP() << made_for_the_demo(c.name);
    ASSERT_FALSE(made_here().empty());
    RunOptions options;
    if (c.name == "unreadable" && geteuid() == 0) {
        if (!refused_through(without_root_reading, target_path(c))) {
            GTEST_SKIP() << "root reads a file whatever its mode, and setpriv (util-linux) "
                            "could not start a program without that power here";
        }
        options.wrapper = without_root_reading;
    }
    options.with_font = c.placed;
    options.font_entry = c.entry;
    options.font = target_path(c);
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    xdrive::click(*w, on_first_stair.x, on_first_stair.y);
    expect_report_of(on_first_stair);
    const xdrive::Image shot = xdrive::capture(*w);
    xdrive::tap_key(*w, XK_Escape);
    EXPECT_EQ(program().wait_exit(), 0);
    EXPECT_EQ(program().take_output(), "");

    const std::string error = program().error_text();
    if (c.says.empty()) {
        EXPECT_EQ(error, "");
        expect_labels_in_font(shot, options.font);
        return;
    }
    expect_builtin_font_labels(shot);
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_EQ(error.rfind("buttons: could not use \"verdana.ttf\": ", 0), 0) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_NE(error.find("; labels use the built-in font\n"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontTest, testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// Started in a folder without the font, as `buttons` typed in a terminal is, a copy that
// `cmake --install` put under some prefix labels its buttons in the font it installed there;
// with that font gone too, the warning names both places looked in.
TEST_F(WindowTest, AnInstalledCopyStartedElsewhereFindsTheFontInstalledWithIt) {
    ASSERT_FALSE(made_here().empty());
    const std::string prefix = made_here() + "/installed";
    xdrive::ProcessSetup install;
    install.program = BUTTONS_CMAKE;
    install.args = {"--install", launch::build_dir(), "--prefix", prefix};
    xdrive::Process installing(install);
    ASSERT_EQ(installing.wait_exit(), 0) << installing.error_text();
    const std::string installed_font = prefix + "/share/buttons/verdana.ttf";
    ASSERT_TRUE(fs::exists(installed_font));

    RunOptions options;
    options.program = prefix + "/bin/buttons";
    options.with_font = false;
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    expect_labels_in_font(xdrive::capture(*w), installed_font);
    xdrive::tap_key(*w, XK_Escape);
    EXPECT_EQ(program().wait_exit(), 0);
    EXPECT_EQ(program().error_text(), "");

    fs::remove(installed_font);
    w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    expect_builtin_font_labels(xdrive::capture(*w));
    xdrive::tap_key(*w, XK_Escape);
    EXPECT_EQ(program().wait_exit(), 0);
    const std::string error = program().error_text();
    EXPECT_NE(error.find("it cannot be opened (No such file or directory), looked for in /"),
              std::string::npos)
        << error;
    EXPECT_NE(
        error.find(" and " + prefix + "/bin/../share/buttons; labels use the built-in font\n"),
        std::string::npos)
        << error;
}

#ifdef MADE_FONTS
// The check's verdict holds for the whole run: a file rewritten in place the moment the
// check is done (with a font whose labels are blank) changes nothing that is drawn.
TEST_F(WindowTest, AFontRewrittenAfterTheCheckDoesNotReachAllegro) {
    RunOptions options;
    options.rewrite_font = launch::build_dir() + "/test-fonts/empty-glyphs.ttf";
    options.trace = true;
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(probe::count_traced(run_->trace(), "rewrote font"), 1);
    expect_labels_in_font(xdrive::capture(*w), launch::build_dir() + "/verdana.ttf");
    xdrive::tap_key(*w, XK_Escape);
    EXPECT_EQ(program().wait_exit(), 0);
    EXPECT_EQ(program().error_text(), "");
}
#endif

}  // namespace
