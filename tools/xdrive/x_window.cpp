// Finding the window and driving it through XTest fake input.
#include <X11/Xlib.h>

#include "x_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace xdrive {

namespace {

// Allegro stores the title as UTF8_STRING, which XFetchName refuses; an ASCII name reads
// the same in either encoding.
bool has_name(Display* x, Window w, const char* name) {
    XTextProperty title{};
    if (XGetWMName(x, w, &title) == 0 || title.value == nullptr) return false;
    // The lengths are compared first, so a title that merely begins with name does not match and
    // memcmp stays within both strings.
    const bool same =
        title.nitems == std::strlen(name) && std::memcmp(title.value, name, title.nitems) == 0;
    XFree(title.value);
    return same;
}

// The windows under `parent`, bottom first; empty if it has gone.
std::vector<Window> children_of(Display* x, Window parent) {
    Window root_return = 0;
    Window parent_return = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> found;
    // A window that has gone makes the query return 0, which callers see as a window without
    // children.
    if (XQueryTree(x, parent, &root_return, &parent_return, &children, &count) == 0) return found;
    found.assign(children, children + count);
    if (children != nullptr) XFree(children);
    return found;
}

// Top-level windows first, then a level deeper, and so on: a window manager puts each
// client window into a frame of its own.
template <typename Visit>
void for_each_window_by_depth(Display* x, Visit visit) {
    // Three levels are visited: the root's children, their children and one level below those.
    constexpr int depth = 3;
    std::vector<Window> level = children_of(x, DefaultRootWindow(x));
    for (int d = 0; d < depth && !level.empty(); ++d) {
        std::vector<Window> next;
        for (Window w : level) {
            // A true from visit ends the whole search, not just this level; the children are asked
            // for only after a false.
            if (visit(w)) return;
            const std::vector<Window> below = children_of(x, w);
            next.insert(next.end(), below.begin(), below.end());
        }
        level.swap(next);
    }
}

void flush(Display* x) {
    // XSync also waits until the server has processed the requests, where XFlush would merely send
    // them. False keeps events already queued. The program under test may still have to react, so
    // callers wait for its effect separately.
    XSync(x, False);
}

// Where the window is on the screen and how large, while it is viewable.
std::optional<AppWindow> geometry_of(Display* x, Window w) {
    XWindowAttributes a{};
    // IsViewable needs the ancestors mapped too, so a window inside an unmapped frame gives
    // nothing.
    if (XGetWindowAttributes(x, w, &a) == 0 || a.map_state != IsViewable) return std::nullopt;
    int left = 0;
    int top = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a frame. Translating the
    // window's own origin gives root coordinates: without borders, a frame at 100,50 with the
    // client at 4,20 inside it yields 104,70.
    XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    return AppWindow{x, w, left, top, a.width, a.height};
}

}  // namespace

// Each try walks the tree afresh, as the window may appear or be reparented meanwhile. The result
// is a snapshot: its position and size do not follow later changes, for which there is regain.
std::optional<AppWindow> find_window(Display* x, const char* name,
                                     std::chrono::milliseconds limit) {
    std::optional<AppWindow> found;
    wait_until(
        [&] {
            for_each_window_by_depth(x, [&](Window w) {
                // A window with the right name that is not viewable yet does not end the search; a
                // later one, or a later try, may still match.
                if (!has_name(x, w, name)) return false;
                found = geometry_of(x, w);
                return found.has_value();
            });
            return found.has_value();
        },
        limit);
    return found;
}

// x and y count from the window's top-left corner. With w.left at 104, an x of 10 moves the
// pointer to 114 on the screen, so a stale AppWindow would aim at the old place.
void move_to(const AppWindow& w, int x, int y) {
    XTestFakeMotionEvent(w.connection, DefaultScreen(w.connection), w.left + x, w.top + y,
                         CurrentTime);
    flush(w.connection);
}

void press(const AppWindow& w, int x, int y, unsigned button) {
    // A fake button event carries no position and acts wherever the pointer is, so the move has to
    // come first.
    move_to(w, x, y);
    XTestFakeButtonEvent(w.connection, button, True, CurrentTime);
    flush(w.connection);
}

// Takes no position: the button goes up where the pointer is now, so a move_to between press and
// release makes a drag.
void release(const AppWindow& w, unsigned button) {
    XTestFakeButtonEvent(w.connection, button, False, CurrentTime);
    flush(w.connection);
}

void click(const AppWindow& w, int x, int y, unsigned button) {
    press(w, x, y, button);
    release(w, button);
}

// Sends no motion event, and both button events go out before the one sync, unlike in click, which
// syncs after every step.
void click_in_place(const AppWindow& w, unsigned button) {
    XTestFakeButtonEvent(w.connection, button, True, CurrentTime);
    XTestFakeButtonEvent(w.connection, button, False, CurrentTime);
    flush(w.connection);
}

// The pointer moves once, then the clicks are queued without waiting in between, so they follow
// each other closely. A count of 3 sends six button events; 0 leaves just the move.
void click_burst(const AppWindow& w, int x, int y, int count) {
    move_to(w, x, y);
    for (int i = 0; i < count; ++i) {
        XTestFakeButtonEvent(w.connection, left_button, True, CurrentTime);
        XTestFakeButtonEvent(w.connection, left_button, False, CurrentTime);
    }
    flush(w.connection);
}

// The key stays down on the server until key_up is called with the same keysym.
void key_down(const AppWindow& w, unsigned long keysym) {
    XTestFakeKeyEvent(w.connection, XKeysymToKeycode(w.connection, keysym), True, CurrentTime);
    flush(w.connection);
}

void key_up(const AppWindow& w, unsigned long keysym) {
    XTestFakeKeyEvent(w.connection, XKeysymToKeycode(w.connection, keysym), False, CurrentTime);
    flush(w.connection);
}

void tap_key(const AppWindow& w, unsigned long keysym) {
    key_down(w, keysym);
    key_up(w, keysym);
}

// Gives 0 when no key carries the keysym.
unsigned keycode_of(const AppWindow& w, unsigned long keysym) {
    return XKeysymToKeycode(w.connection, keysym);
}

// Names the physical key directly, so swap_keys does not change which key this presses, only the
// symbol it stands for.
void tap_keycode(const AppWindow& w, unsigned keycode) {
    XTestFakeKeyEvent(w.connection, keycode, True, CurrentTime);
    XTestFakeKeyEvent(w.connection, keycode, False, CurrentTime);
    flush(w.connection);
}

// Changes the server's keyboard mapping, so other clients see it too; a second call with the same
// two keycodes swaps them back.
void swap_keys(const AppWindow& w, unsigned first, unsigned second) {
    const unsigned low = std::min(first, second);
    // The range covers both keys and those between them, in either order of the arguments: 38 and
    // 40 give low 38 and count 3.
    const int count = static_cast<int>(std::max(first, second) - low + 1);
    int per_key = 0;
    KeySym* const symbols =
        XGetKeyboardMapping(w.connection, static_cast<KeyCode>(low), count, &per_key);
    if (symbols == nullptr) return;
    // Each key owns per_key consecutive symbols. For keys 38 and 40 with 7 symbols each, entries 0
    // to 6 trade places with 14 to 20, and key 39 is written back unchanged.
    std::swap_ranges(symbols + (first - low) * per_key, symbols + (first - low + 1) * per_key,
                     symbols + (second - low) * per_key);
    XChangeKeyboardMapping(w.connection, static_cast<int>(low), per_key, symbols, count);
    XFree(symbols);
    flush(w.connection);
}

// Asks as a window manager does when its close button is used: the program receives a message and
// decides itself what to do, unlike with drop_client.
void request_close(const AppWindow& w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w.id;
    e.xclient.message_type = XInternAtom(w.connection, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(w.connection, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(w.connection, w.id, False, NoEventMask, &e);
    flush(w.connection);
}

void drop_client(const AppWindow& w) {
    // Makes the server close the connection of the client that owns the window, so the program
    // loses its display without being asked.
    XKillClient(w.connection, w.id);
    flush(w.connection);
}

void destroy_window(const AppWindow& w) {
    XDestroyWindow(w.connection, w.id);
    flush(w.connection);
}

std::optional<AppWindow> regain(const AppWindow& w) {
    return geometry_of(w.connection, w.id);
}

// A window manager may intercept the request and choose another size. w keeps the old one, so call
// regain before relying on it.
void resize(const AppWindow& w, int width, int height) {
    XResizeWindow(w.connection, w.id, static_cast<unsigned>(width), static_cast<unsigned>(height));
    flush(w.connection);
}

void move_window(const AppWindow& w, int left, int top) {
    // The position is relative to the parent, which is the frame if the window has one.
    XMoveWindow(w.connection, w.id, left, top);
    flush(w.connection);
}

void ask_window_manager(const AppWindow& w, const char* first_state, const char* second_state) {
    const auto atom = [&](const char* name) {
        // A null name becomes atom 0, which stands for no second state in the message.
        return name == nullptr ? 0L : static_cast<long>(XInternAtom(w.connection, name, False));
    };
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w.id;
    e.xclient.message_type = XInternAtom(w.connection, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // _NET_WM_STATE_ADD
    e.xclient.data.l[1] = atom(first_state);
    e.xclient.data.l[2] = atom(second_state);
    e.xclient.data.l[3] = 1;  // from an application
    // Goes to the root window, where the window manager listens with these masks, and not to the
    // window itself. The sync in flush does not wait for the manager to act.
    XSendEvent(w.connection, DefaultRootWindow(w.connection), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    flush(w.connection);
}

bool wait_for_window_manager(Display* x, std::chrono::milliseconds limit) {
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    return wait_until(
        [&] {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* value = nullptr;
            // Asks for one item of type WINDOW: a missing property or one of another type gives a
            // count of 0, and the wait goes on.
            const bool set =
                XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type,
                                   &format, &count, &after, &value) == Success &&
                count == 1;
            if (value != nullptr) XFree(value);
            return set;
        },
        limit);
}

}  // namespace xdrive
