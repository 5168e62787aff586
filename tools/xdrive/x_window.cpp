// Finding the window and driving it through XTest fake input.
#include <X11/Xlib.h>

#include "x_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstring>

namespace xdrive {

namespace {

// Allegro stores the title as UTF8_STRING, which XFetchName refuses; an ASCII name reads
// the same in either encoding.
bool has_name(Display* x, Window w, const char* name) {
    XTextProperty title{};
    if (XGetWMName(x, w, &title) == 0 || title.value == nullptr) return false;
    const bool same =
        title.nitems == std::strlen(name) && std::memcmp(title.value, name, title.nitems) == 0;
    XFree(title.value);
    return same;
}

template <typename Visit>
void for_each_top_level(Display* x, Visit visit) {
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root_return, &parent, &children, &count) == 0) {
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        if (visit(children[i])) break;
    }
    if (children != nullptr) XFree(children);
}

void flush(Display* x) {
    XSync(x, False);
}

}  // namespace

std::optional<AppWindow> find_window(Display* x, const char* name,
                                     std::chrono::milliseconds limit) {
    std::optional<AppWindow> found;
    wait_until(
        [&] {
            for_each_top_level(x, [&](Window w) {
                XWindowAttributes a{};
                if (XGetWindowAttributes(x, w, &a) == 0 || a.map_state != IsViewable) {
                    return false;
                }
                if (!has_name(x, w, name)) return false;
                int left = 0;
                int top = 0;
                Window child = 0;
                XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &left, &top, &child);
                found = AppWindow{x, w, left, top, a.width, a.height};
                return true;
            });
            return found.has_value();
        },
        limit);
    return found;
}

void move_to(const AppWindow& w, int x, int y) {
    XTestFakeMotionEvent(w.connection, DefaultScreen(w.connection), w.left + x, w.top + y,
                         CurrentTime);
    flush(w.connection);
}

void press(const AppWindow& w, int x, int y, unsigned button) {
    move_to(w, x, y);
    XTestFakeButtonEvent(w.connection, button, True, CurrentTime);
    flush(w.connection);
}

void release(const AppWindow& w, unsigned button) {
    XTestFakeButtonEvent(w.connection, button, False, CurrentTime);
    flush(w.connection);
}

void click(const AppWindow& w, int x, int y, unsigned button) {
    press(w, x, y, button);
    release(w, button);
}

void click_burst(const AppWindow& w, int x, int y, int count) {
    move_to(w, x, y);
    for (int i = 0; i < count; ++i) {
        XTestFakeButtonEvent(w.connection, left_button, True, CurrentTime);
        XTestFakeButtonEvent(w.connection, left_button, False, CurrentTime);
    }
    flush(w.connection);
}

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

void request_close(const AppWindow& w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w.id;
    e.xclient.message_type = XInternAtom(w.connection, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(w.connection, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(w.connection, w.id, False, NoEventMask, &e);
    flush(w.connection);
}

void drop_client(const AppWindow& w) {
    XKillClient(w.connection, w.id);
    flush(w.connection);
}

}  // namespace xdrive
