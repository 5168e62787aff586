// The program's own X connection beside Allegro's. It listens to the window's structure
// events, which the server sends it before any later input reaches Allegro, so that a
// press or a frame costs a look at the connection and no round trip unless the window has
// changed; and to keymap changes, which Allegro's driver reads once and never again.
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

// Takes in whatever the server has sent, without waiting.
void take_events(DesktopWatch& watch) {
    Display* const connection = watch.connection.get();
    while (XPending(connection) > 0) {
        XEvent event;
        XNextEvent(connection, &event);
        switch (event.type) {
            case ConfigureNotify:
                watch.size = {event.xconfigure.width, event.xconfigure.height};
                watch.origin_holds = false;
                break;
            case ReparentNotify:
            case GravityNotify:
                watch.origin_holds = false;
                break;
            case MappingNotify:
                if (event.xmapping.request != MappingPointer) watch.keymap_told = true;
                break;
            default:
                if (event.type == watch.keyboard_events) watch.keymap_told = true;
                break;
        }
    }
}

// The window's origin on the screen now, asked of the server only if it may have moved.
void update_origin(DesktopWatch& watch) {
    take_events(watch);
    if (watch.origin_holds) return;
    Display* const connection = watch.connection.get();
    Window child = 0;
    watch.origin_holds =
        XTranslateCoordinates(connection, watch.window, DefaultRootWindow(connection), 0, 0,
                              &watch.origin_x, &watch.origin_y, &child) != 0;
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
    XSelectInput(connection, watch.window, StructureNotifyMask);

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

    // Read once the events are asked for, so that every later change is heard of.
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (XGetGeometry(connection, watch.window, &root, &x, &y, &width, &height, &border, &depth) ==
        0) {
        watch.connection.reset();
        return watch;
    }
    watch.size = {static_cast<int>(width), static_cast<int>(height)};
    update_origin(watch);
    watch.pointer_origin_x = watch.origin_x;
    watch.pointer_origin_y = watch.origin_y;
    watch.keymap = read_keymap(connection);
    return watch;
}

void note_pointer_event(DesktopWatch& watch) {
    watch.pointer_moved = true;
}

void settle_origin(DesktopWatch& watch) {
    if (!watch.connection || !watch.pointer_moved) return;
    update_origin(watch);
    watch.pointer_origin_x = watch.origin_x;
    watch.pointer_origin_y = watch.origin_y;
    watch.pointer_moved = false;
}

PressPoint where_pressed(DesktopWatch& watch, int x, int y) {
    if (!watch.connection) return {x, y};
    // Learnt in this batch, before the press: where the library says is right.
    settle_origin(watch);
    update_origin(watch);
    return {x + watch.pointer_origin_x - watch.origin_x,
            y + watch.pointer_origin_y - watch.origin_y};
}

WindowSize size_now(DesktopWatch& watch, WindowSize known) {
    if (!watch.connection) return known;
    take_events(watch);
    return watch.size;
}

bool keymap_changed(DesktopWatch& watch) {
    if (!watch.connection) return false;
    take_events(watch);
    if (!watch.keymap_told) return false;
    watch.keymap_told = false;
    std::vector<unsigned long> keymap = read_keymap(watch.connection.get());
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

void settle_origin(DesktopWatch&) {}

PressPoint where_pressed(DesktopWatch&, int x, int y) {
    return {x, y};
}

WindowSize size_now(DesktopWatch&, WindowSize known) {
    return known;
}

bool keymap_changed(DesktopWatch&) {
    return false;
}

#endif
