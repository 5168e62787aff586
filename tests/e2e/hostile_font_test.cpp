// A hostile verdana.ttf is refused before Allegro sees it: the run goes on in the built-in
// font, with one line on standard error that says why.
#include <algorithm>
#include <string>

#include "font_fallback.h"
#include "hostile_fonts.h"
#include "launch.h"

namespace {

class HostileFontRunTest : public FontFallbackTest,
                           public testing::WithParamInterface<HostileFont> {};

TEST_P(HostileFontRunTest, IsRefusedAndTheRunGoesOnInTheBuiltInFont) {
    RunOptions options;
    options.font = launch::build_dir() + "/test-fonts/" + GetParam().file;
    const std::string error = run_in_builtin_font(options);
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_EQ(error.rfind("buttons: could not use \"verdana.ttf\": ", 0), 0) << error;
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
    EXPECT_NE(error.find("; labels use the built-in font\n"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Fonts, HostileFontRunTest, testing::ValuesIn(hostile_fonts),
                         [](const auto& info) { return hostile_font_name(info.param); });

}  // namespace
