// The program's own X connection beside Allegro's: it asks where the window is and hears of
// keymap changes, both of which Allegro's driver reads once and never again.
#include "desktop_watch.h"

bool follow_keymap(ALLEGRO_EVENT_QUEUE* queue) {
    al_uninstall_keyboard();
    if (!al_install_keyboard()) return false;
    al_register_event_source(queue, al_get_keyboard_event_source());
    return true;
}

#if defined(BUTTONS_X11)

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <allegro5/allegro_x.h>

#include <utility>

namespace {

// The window's origin on the screen, or nothing if the server would not say.
bool read_origin(const DesktopWatch& watch, int& x, int& y) {
    Display* const connection = watch.connection.get();
    Window child = 0;
    return XTranslateCoordinates(connection, watch.window, DefaultRootWindow(connection), 0, 0, &x,
                                 &y, &child) != 0;
}

// The symbols of every key, as the core protocol gives them to the keyboard driver.
std::vector<unsigned long> read_keymap(Display* connection) {
    int first = 0;
    int last = 0;
    XDisplayKeycodes(connection, &first, &last);
    int per_key = 0;
    KeySym* const symbols =
        XGetKeyboardMapping(connection, static_cast<KeyCode>(first), last - first + 1, &per_key);
    if (symbols == nullptr) return {};
    std::vector<unsigned long> keymap(symbols, symbols + (last - first + 1) * per_key);
    XFree(symbols);
    keymap.push_back(static_cast<unsigned long>(per_key));
    return keymap;
}

}  // namespace

void CloseConnection::operator()(_XDisplay* connection) const {
    XCloseDisplay(connection);
}

DesktopWatch watch_desktop(ALLEGRO_DISPLAY* display) {
    DesktopWatch watch;
    // The same display as Allegro's, which also opens the one DISPLAY names.
    watch.connection.reset(XOpenDisplay(nullptr));
    if (!watch.connection) return watch;
    Display* const connection = watch.connection.get();
    watch.window = al_get_x_window_id(display);
    if (!read_origin(watch, watch.origin_x, watch.origin_y)) {
        watch.connection.reset();
        return watch;
    }

    // A client that speaks XKB, as Xlib does, hears of keymap changes only when it asks;
    // without XKB the server tells every client.
    int opcode = 0;
    int first_event = 0;
    int first_error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    constexpr unsigned long changes = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    if (XkbQueryExtension(connection, &opcode, &first_event, &first_error, &major, &minor) &&
        XkbSelectEvents(connection, XkbUseCoreKbd, changes, changes)) {
        watch.keyboard_events = first_event;
    }
    watch.keymap = read_keymap(connection);
    XFlush(connection);
    return watch;
}

void note_pointer_event(DesktopWatch& watch) {
    watch.pointer_moved = true;
}

PressPoint where_pressed(DesktopWatch& watch, int x, int y) {
    if (!watch.connection) return {x, y};
    int now_x = 0;
    int now_y = 0;
    if (!read_origin(watch, now_x, now_y)) return {x, y};
    // Learnt in this batch, before the press: where the library says is right.
    if (watch.pointer_moved) {
        watch.origin_x = now_x;
        watch.origin_y = now_y;
        watch.pointer_moved = false;
    }
    return {x + watch.origin_x - now_x, y + watch.origin_y - now_y};
}

void settle_origin(DesktopWatch& watch) {
    if (!watch.connection || !watch.pointer_moved) return;
    if (read_origin(watch, watch.origin_x, watch.origin_y)) watch.pointer_moved = false;
}

WindowSize size_now(DesktopWatch& watch, WindowSize known) {
    if (!watch.connection) return known;
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (XGetGeometry(watch.connection.get(), watch.window, &root, &x, &y, &width, &height, &border,
                     &depth) == 0) {
        return known;
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

bool keymap_changed(DesktopWatch& watch) {
    if (!watch.connection) return false;
    Display* const connection = watch.connection.get();
    bool told = false;
    while (XPending(connection) > 0) {
        XEvent event;
        XNextEvent(connection, &event);
        told = told || event.type == watch.keyboard_events ||
               (event.type == MappingNotify && event.xmapping.request != MappingPointer);
    }
    if (!told) return false;
    std::vector<unsigned long> keymap = read_keymap(connection);
    if (keymap == watch.keymap) return false;
    watch.keymap = std::move(keymap);
    return true;
}

#else

void CloseConnection::operator()(_XDisplay*) const {}

DesktopWatch watch_desktop(ALLEGRO_DISPLAY*) {
    return {};
}

void note_pointer_event(DesktopWatch&) {}

PressPoint where_pressed(DesktopWatch&, int x, int y) {
    return {x, y};
}

void settle_origin(DesktopWatch&) {}

WindowSize size_now(DesktopWatch&, WindowSize known) {
    return known;
}

bool keymap_changed(DesktopWatch&) {
    return false;
}

#endif
