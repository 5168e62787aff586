// The program's window as the X server sees it, and input sent through the server with
// XTest, as a person's mouse and keyboard would send it.
#pragma once

#include <chrono>
#include <optional>

#include "virtual_display.h"
#include "wait.h"

namespace xdrive {

struct AppWindow {
    Display* connection;  // the connection the window was found through
    XWindowId id;
    int left;  // the window's origin on the screen
    int top;
    int width;
    int height;
};

// The first viewable window with this name, once it appears: a top-level one, or under a
// window manager the client window inside its frame.
std::optional<AppWindow> find_window(Display* x, const char* name,
                                     std::chrono::milliseconds limit = patience);
// The same window where it is now and as large as it is now; nothing once it is not
// viewable.
std::optional<AppWindow> regain(const AppWindow& w);

// Mouse buttons as X numbers them.
constexpr unsigned left_button = 1;
constexpr unsigned middle_button = 2;
constexpr unsigned right_button = 3;

// Points are in window pixels; each call is sent and processed by the server on return.
void move_to(const AppWindow& w, int x, int y);
void press(const AppWindow& w, int x, int y, unsigned button = left_button);
void release(const AppWindow& w, unsigned button = left_button);
void click(const AppWindow& w, int x, int y, unsigned button = left_button);
// A click where the pointer is, with no motion before it.
void click_in_place(const AppWindow& w, unsigned button = left_button);
// `count` left clicks at one point, queued as fast as the connection takes them and
// synchronised once at the end.
void click_burst(const AppWindow& w, int x, int y, int count);
void key_down(const AppWindow& w, unsigned long keysym);
void key_up(const AppWindow& w, unsigned long keysym);
void tap_key(const AppWindow& w, unsigned long keysym);
// The key that gives `keysym` in the keymap as the connection last read it, and pressing
// and releasing a key by that number, whatever it gives now.
unsigned keycode_of(const AppWindow& w, unsigned long keysym);
void tap_keycode(const AppWindow& w, unsigned keycode);
// What `xmodmap` does with two `keycode` lines that swap what two keys give, in one
// request, so that whoever watches sees one change.
void swap_keys(const AppWindow& w, unsigned first, unsigned second);
// What a window manager sends when the close box is clicked: WM_DELETE_WINDOW.
void request_close(const AppWindow& w);
// What xkill does: the server closes the connection of the client that owns the window.
void drop_client(const AppWindow& w);
// Another client destroys the window; the connection of the client that made it stays open,
// and its next request on the window is refused.
void destroy_window(const AppWindow& w);

// What `xdotool windowsize` does: another client resizes the window, whatever its size
// hints say; with no window manager the server does it at once.
void resize(const AppWindow& w, int width, int height);
// What `xdotool windowmove` does: another client moves the window's origin on the screen to
// (left, top); with no window manager the server does it at once.
void move_window(const AppWindow& w, int left, int top);
// What a task bar or a pager does: asks the window manager to add one or two states of the
// window, such as "_NET_WM_STATE_MAXIMIZED_VERT" (the second may be null).
void ask_window_manager(const AppWindow& w, const char* first_state, const char* second_state);
// Whether a window manager that follows the desktop conventions has begun to manage the
// screen within `limit`.
bool wait_for_window_manager(Display* x, std::chrono::milliseconds limit = patience);

}  // namespace xdrive
