// Keymaps changed while the program runs, as `setxkbmap` and `xmodmap` change them: the key
// that now gives Escape ends it, and a key that gives Escape no longer does not.
#include <X11/keysym.h>
#include <allegro5/allegro.h>

#include <algorithm>

#include "window_manager.h"
#include "window_test.h"

namespace {

// The keys by their numbers in the keymap the program started with.
struct Keys {
    unsigned escape;
    unsigned caps_lock;
    unsigned q;
};

struct Change {
    const char* name;
    void (*make)(const xdrive::VirtualDisplay& display, const xdrive::AppWindow& w,
                 const Keys& keys);
    unsigned Keys::*new_escape;
    unsigned Keys::*old_escape;  // null: it still gives Escape
};

void PrintTo(const Change& c, std::ostream* os) {
    *os << c.name;
}

std::string key_down(int allegro_key) {
    return "event " + std::to_string(ALLEGRO_EVENT_KEY_DOWN) + " " + std::to_string(allegro_key);
}

void caps_lock_as_escape(const xdrive::VirtualDisplay& display, const xdrive::AppWindow&,
                         const Keys&) {
    std::string error;
    ASSERT_EQ(run_on(display, {"setxkbmap", "-option", "caps:escape"}, &error), 0) << error;
}

void escape_swapped_with_q(const xdrive::VirtualDisplay&, const xdrive::AppWindow& w,
                           const Keys& keys) {
    xdrive::swap_keys(w, keys.escape, keys.q);
}

class KeymapTest : public WindowTest, public testing::WithParamInterface<Change> {};

TEST_P(KeymapTest, TheKeyThatNowGivesEscapeEndsIt) {
    RunOptions options;
    options.trace = true;
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wait_traced("keyboard registered", 1));
    const Keys keys{xdrive::keycode_of(*w, XK_Escape), xdrive::keycode_of(*w, XK_Caps_Lock),
                    xdrive::keycode_of(*w, XK_q)};
    GetParam().make(display_, *w, keys);
    // Followed: the keyboard driver read the new keymap and is listened to again.
    ASSERT_TRUE(wait_traced("keyboard registered", 2));

    if (GetParam().old_escape != nullptr) {
        xdrive::tap_keycode(*w, keys.*GetParam().old_escape);
        // Taken in order with the key, so by its lines the key has been handled.
        xdrive::click(*w, on_window_button_alone.x, on_window_button_alone.y);
        expect_report_of(on_window_button_alone);
        EXPECT_TRUE(program().running());
    }
    xdrive::tap_keycode(*w, keys.*GetParam().new_escape);
    EXPECT_EQ(program().wait_exit(), 0);
    EXPECT_EQ(probe::count_traced(run_->trace(), key_down(ALLEGRO_KEY_ESCAPE)), 1);
    EXPECT_EQ(program().error_text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeymapTest,
    testing::Values(Change{"CapsLockMadeEscape", caps_lock_as_escape, &Keys::caps_lock, nullptr},
                    Change{"EscapeSwappedWithQ", escape_swapped_with_q, &Keys::q, &Keys::escape}),
    [](const auto& info) { return std::string(info.param.name); });

// The first key sent through XTest makes its keyboard the one the server listens to, and
// the server tells of the change though the keymap stays the same: nothing is installed
// again, and no key is lost to it.
TEST_F(WindowTest, AKeyboardTakingOverWithTheSameKeymapChangesNothing) {
    RunOptions options;
    options.trace = true;
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    xdrive::tap_key(*w, XK_a);
    xdrive::click(*w, on_window_button_alone.x, on_window_button_alone.y);
    expect_report_of(on_window_button_alone);
    xdrive::tap_key(*w, XK_Escape);
    EXPECT_EQ(program().wait_exit(), 0);
    EXPECT_EQ(probe::count_traced(run_->trace(), "keyboard registered"), 1);
}

// The keyboard driver must be installed afresh to read a new keymap; if it will not, the
// run cannot be ended by Escape any more, so it ends at once, with the status of a keyboard
// driver that would not install and one line.
TEST_F(WindowTest, AKeyboardDriverThatWillNotInstallAgainEndsItWithStatusOne) {
    RunOptions options;
    options.fault = "al_install_keyboard again";
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    escape_swapped_with_q(display_, *w,
                          {xdrive::keycode_of(*w, XK_Escape), 0, xdrive::keycode_of(*w, XK_q)});
    EXPECT_EQ(program().wait_exit(), 1);
    EXPECT_EQ(program().take_output(), "");
    const std::string error = program().error_text();
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_NE(error.find("keyboard driver"), std::string::npos) << error;
}

}  // namespace
