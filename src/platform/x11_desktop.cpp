// What Allegro's X driver does not follow once the window is up, watched through a display
// connection of the program's own: the window moved under a pointer that stays still, its
// size at the moment a frame begins, and a keymap changed after start. The connection
// listens to the window's structure events, which the server sends it before any later
// input reaches Allegro, so a press or a frame costs a look at it and no round trip unless
// the window has changed.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <allegro5/allegro_x.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "display_guard.h"
#include "exit_status.h"
#include "paint_limit.h"
#include "platform.h"
#include "window_size.h"

namespace {

struct CloseConnection {
    void operator()(Display* connection) const { XCloseDisplay(connection); }
};

}  // namespace

struct Desktop {
    ALLEGRO_DISPLAY* display = nullptr;
    ALLEGRO_EVENT_QUEUE* queue = nullptr;
    PaintLimit limit;
    std::unique_ptr<Display, CloseConnection> connection;  // null: nothing is watched
    Window window = 0;
    WindowSize size{0, 0};  // as the server's last word on it says
    // The window's origin on the screen as last read, which still holds unless the server
    // has told of the window being moved, resized or reparented since.
    int origin_x = 0;
    int origin_y = 0;
    bool origin_holds = false;
    // The origin when the library last learnt where the pointer is, and whether it has
    // learnt it again since.
    int pointer_origin_x = 0;
    int pointer_origin_y = 0;
    bool pointer_moved = false;
    int keyboard_events = -1;  // the number of XKB's events, which tell of keymap changes
    bool keymap_told = false;  // the server told of a keymap change not yet looked at
    // The keymap as the keyboard driver last read it: the server also tells of a keyboard
    // taking over from another with the same keymap, which changes nothing.
    std::vector<unsigned long> keymap;
};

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
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(last - first + 1) * per_key;
    std::vector<unsigned long> keymap(symbols, symbols + count);
    XFree(symbols);
    keymap.push_back(static_cast<unsigned long>(per_key));
    return keymap;
}

// Takes in whatever the server has sent, without waiting.
void take_x_events(Desktop& d) {
    Display* const connection = d.connection.get();
    while (XPending(connection) > 0) {
        XEvent event;
        XNextEvent(connection, &event);
        switch (event.type) {
            case ConfigureNotify:
                d.size = {event.xconfigure.width, event.xconfigure.height};
                d.origin_holds = false;
                break;
            case ReparentNotify:
            case GravityNotify:
                d.origin_holds = false;
                break;
            case MappingNotify:
                if (event.xmapping.request != MappingPointer) d.keymap_told = true;
                break;
            default:
                if (event.type == d.keyboard_events) d.keymap_told = true;
                break;
        }
    }
}

// The window's origin on the screen now, asked of the server only if it may have moved.
void update_origin(Desktop& d) {
    take_x_events(d);
    if (d.origin_holds) return;
    Display* const connection = d.connection.get();
    Window child = 0;
    d.origin_holds = XTranslateCoordinates(connection, d.window, DefaultRootWindow(connection), 0,
                                           0, &d.origin_x, &d.origin_y, &child) != 0;
}

// Takes the window's origin as the pointer's if the library learnt the pointer since.
void settle_origin(Desktop& d) {
    if (!d.pointer_moved) return;
    update_origin(d);
    d.pointer_origin_x = d.origin_x;
    d.pointer_origin_y = d.origin_y;
    d.pointer_moved = false;
}

// Starts the watch; a watch that could not start leaves the connection null.
void watch_window(Desktop& d) {
    // The same display as Allegro's, which also opens the one DISPLAY names.
    d.connection.reset(XOpenDisplay(nullptr));
    if (!d.connection) return;
    Display* const connection = d.connection.get();
    d.window = al_get_x_window_id(d.display);
    XSelectInput(connection, d.window, StructureNotifyMask);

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
        d.keyboard_events = first_event;
    }

    // Read once the events are asked for, so that every later change is heard of.
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (XGetGeometry(connection, d.window, &root, &x, &y, &width, &height, &border, &depth) == 0) {
        d.connection.reset();
        return;
    }
    d.size = {static_cast<int>(width), static_cast<int>(height)};
    update_origin(d);
    d.pointer_origin_x = d.origin_x;
    d.pointer_origin_y = d.origin_y;
    d.keymap = read_keymap(connection);
}

// Whether the keymap has really changed since it was last read, without waiting.
bool keymap_changed(Desktop& d) {
    if (!d.keymap_told) return false;
    d.keymap_told = false;
    std::vector<unsigned long> keymap = read_keymap(d.connection.get());
    if (keymap == d.keymap) return false;
    d.keymap = std::move(keymap);
    return true;
}

// Installs the keyboard driver afresh, which reads the keymap as it now is, and registers
// its events with the queue again. Only between batches: the old driver's events still
// queued would go with it.
void follow_keymap(Desktop& d) {
    al_uninstall_keyboard();
    if (al_install_keyboard()) {
        al_register_event_source(d.queue, al_get_keyboard_event_source());
        return;
    }
    // Allegro's driver may still hold its lock: its shutdown would never end.
    std::fputs("buttons: the keyboard driver would not install again for the new keymap\n", stderr);
    std::_Exit(exit_system);
}

// Once the program has returned from main, with the status it chose: nothing the display
// says from then on changes it, though a frame already sent may still be refused as the
// window goes. Mesa's software renderer sends a frame as PutImage requests on the library's
// connection, the context's own: the round trip makes the server answer each of them while
// the window still stands, so a refusal of the run's own still ends it with 8 and its line.
void finish_run(int status, void*) {
    glFinish();
    if (Display* const drawn_on = glXGetCurrentDisplay()) XSync(drawn_on, False);
    keep_ending(status);
}

}  // namespace

float display_scale(ALLEGRO_DISPLAY*) {
    return 1.0f;
}

Desktop* follow_desktop(ALLEGRO_DISPLAY* display, ALLEGRO_EVENT_QUEUE* queue) {
    static Desktop desktop;
    desktop.display = display;
    desktop.queue = queue;
    desktop.limit.largest_bitmap = al_get_display_option(display, ALLEGRO_MAX_BITMAP_SIZE);
    // Registered after the library's exit handler, so it runs before that takes the window
    // down; on_exit rather than atexit, for the status.
    on_exit(finish_run, nullptr);
    watch_window(desktop);
    if (!desktop.connection) return &desktop;

    // A tiling window manager gives the window its tile's size while it maps, before the
    // queue listens, and that resize event is lost: the size the server has is taken once
    // here, and from then on every change comes as an event. (Allegro must not be told of a
    // resize that did not happen.)
    const WindowSize asked = allegro_size(display);
    if (desktop.size.width != asked.width || desktop.size.height != asked.height) {
        al_acknowledge_resize(display);
    }
    return &desktop;
}

bool take_event(Desktop* desktop, ALLEGRO_EVENT* event) {
    Desktop& d = *desktop;
    switch (event->type) {
        case ALLEGRO_EVENT_DISPLAY_RESIZE:
            // The back buffer follows the desktop's size, so the buttons stay at the
            // top-left where presses are tested. The program does not ask for its size
            // back: a window manager that imposes a size would only impose it again.
            al_acknowledge_resize(d.display);
            return true;
        case ALLEGRO_EVENT_MOUSE_AXES:
        case ALLEGRO_EVENT_MOUSE_WARPED:
        case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY:
        case ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY:
            d.pointer_moved = true;
            return true;
        case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN: {
            if (d.connection) {
                // The library takes a press where the pointer last moved, and the X server
                // sends no motion when the window moves under a still pointer: the press is
                // moved by as much as the window moved since. Learnt in this batch, before
                // the press, where the library says is right.
                settle_origin(d);
                update_origin(d);
                event->mouse.x += d.pointer_origin_x - d.origin_x;
                event->mouse.y += d.pointer_origin_y - d.origin_y;
            }
            return inside(allegro_size(d.display), event->mouse.x, event->mouse.y);
        }
        default:
            return true;
    }
}

bool catch_up(Desktop* desktop) {
    Desktop& d = *desktop;
    if (!d.connection) return paintable(d.limit, allegro_size(d.display));
    settle_origin(d);
    take_x_events(d);
    if (keymap_changed(d)) follow_keymap(d);
    // The renderer takes the window's size from the server as the frame begins, which a
    // resize event may not have brought to the library yet.
    return paintable(d.limit, d.size);
}
