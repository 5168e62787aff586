// Each set-up step that can fail ends the program with its own status and prints nothing;
// the probe library makes exactly that one call fail.
#include <algorithm>

#include "window_test.h"

namespace {

struct Failure {
    const char* call;
    int status;
    bool window_created;  // whether the failing step comes after the window
};

void PrintTo(const Failure& f, std::ostream* os) {
    *os << f.call << " fails";
}

class SetupFailureTest : public WindowTest, public testing::WithParamInterface<Failure> {};

TEST_P(SetupFailureTest, EndsWithItsStatusAndPrintsNothing) {
    const Failure& f = GetParam();
    RunOptions options;
    options.fault = f.call;
    options.trace = true;
    launch(options);
    EXPECT_EQ(program().wait_exit(), f.status);
    EXPECT_EQ(program().take_output(), "");
    EXPECT_EQ(program().error_text(), "");

    const std::vector<probe::TraceLine> trace = run_->trace();
    EXPECT_EQ(probe::count_traced(trace, "create_display") > 0, f.window_created);
    EXPECT_EQ(probe::count_traced(trace, "flip"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SetupFailureTest,
    testing::Values(Failure{"al_install_system", 1, false},
                    Failure{"al_install_keyboard", 1, false}, Failure{"al_install_mouse", 2, false},
                    Failure{"al_init_primitives_addon", 3, false},
                    Failure{"al_init_font_addon", 3, false}, Failure{"al_init_ttf_addon", 3, false},
                    Failure{"al_create_display", 4, true}, Failure{"al_create_timer", 5, true},
                    Failure{"al_create_event_queue", 6, true}),
    [](const auto& info) { return std::string(info.param.call); });

// The heap failing for the button array ends the run before the library is touched,
// with a status of its own and one line on standard error.
class HeapFailureTest : public WindowTest, public testing::WithParamInterface<const char*> {};

TEST_P(HeapFailureTest, EndsWithStatusSevenBeforeTheLibrary) {
    RunOptions options;
    options.fault = GetParam();
    options.trace = true;
    launch(options);
    EXPECT_EQ(program().wait_exit(), 7);
    EXPECT_EQ(program().take_output(), "");
    const std::string error = program().error_text();
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_NE(error.find("memory"), std::string::npos) << error;
    EXPECT_TRUE(run_->trace().empty()) << "the library was set up";
}

INSTANTIATE_TEST_SUITE_P(Allocations, HeapFailureTest, testing::Values("calloc", "realloc"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
