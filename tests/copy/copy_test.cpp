// A copy of src/ alone, built in a folder outside this tree with the CMakeLists.txt that
// docs/how-it-works.md shows, runs as the program here does: dropped by the display server,
// as `xdotool windowkill` drops it, it ends with status 8 and its line instead of hanging.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "launch.h"
#include "layout_points.h"
#include "process.h"
#include "virtual_display.h"
#include "x_window.h"

namespace fs = std::filesystem;

namespace {

constexpr int status_display_lost = 8;
constexpr std::chrono::minutes build_patience{10};

// The first ```cmake block of the guide: the whole CMakeLists.txt of a copy.
std::string guide_cmakelists() {
    std::ifstream guide(BUTTONS_SOURCE_DIR "/docs/how-it-works.md");
    std::string text;
    bool inside = false;
    for (std::string line; std::getline(guide, line);) {
        if (!inside) {
            inside = line == "```cmake";
        } else if (line == "```") {
            return text;
        } else {
            text += line + "\n";
        }
    }
    return "";
}

// Runs a command to its end; its standard output and error are handed back for a failure's
// message.
bool runs(const std::vector<std::string>& args, std::string& said) {
    xdrive::ProcessSetup setup;
    setup.program = "cmake";
    setup.args = args;
    xdrive::Process command(setup);
    const std::optional<int> status = command.wait_exit(build_patience);
    said = command.take_output() + command.error_text();
    return status == 0;
}

class CopyTest : public testing::Test {
   protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "buttons-copy-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    fs::path dir_;
};

TEST_F(CopyTest, BuiltFromTheGuideItEndsWithEightWhenTheServerDropsIt) {
    const std::string cmakelists = guide_cmakelists();
    ASSERT_NE(cmakelists, "") << "docs/how-it-works.md shows no ```cmake block";
    fs::copy(BUTTONS_SOURCE_DIR "/src", dir_ / "src", fs::copy_options::recursive);
    std::ofstream(dir_ / "CMakeLists.txt") << cmakelists;

    std::string said;
    ASSERT_TRUE(runs({"-S", dir_.string(), "-B", (dir_ / "build").string()}, said)) << said;
    ASSERT_TRUE(runs({"--build", (dir_ / "build").string(), "-j", "4"}, said)) << said;
    const fs::path build = dir_ / "build";
    ASSERT_TRUE(fs::exists(build / "buttons")) << said;

    xdrive::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    xdrive::Process copy(launch::on_display(display, (build / "buttons").string(), build.string()));
    const std::optional<xdrive::AppWindow> w = launch::wait_painted(display);
    ASSERT_TRUE(w) << copy.error_text();
    // The first button's middle: its line comes first.
    const CBUTTON first = layout_button(0);
    xdrive::click(*w, first.x + first.w / 2, first.y + first.h / 2);
    EXPECT_EQ(copy.read_line(), layout_points::line_of(1));

    xdrive::drop_client(*w);
    EXPECT_EQ(copy.wait_exit(), status_display_lost) << copy.error_text();
    EXPECT_NE(copy.error_text().find("lost the connection to the display"), std::string::npos)
        << copy.error_text();
}

}  // namespace
