// A library preloaded into the program by the tests and the benchmark: it can make one set-up
// call fail (PROBE_FAULT names it) and it can trace, into the file named by PROBE_TRACE, the
// creation of the display and the timer, the FreeType libraries made and released, the labels
// measured before the first frame, every flip and every event taken off the queue, every wait
// for one begun, and the bytes of every write to standard output. "calloc" and "realloc" fail
// the program's first call of each once main has begun: the button array's allocation and its
// growth; "al_start_timer" leaves the frame timer stopped, so no tick ever comes; "al_map_rgb"
// maps every colour one step darker, so the picture is wrong but still a picture; "write" makes
// every write to standard output take nothing and report no error, as a broken device may;
// "al_install_keyboard again" lets the keyboard driver install at set-up and fails it every
// time after. The keyboard's registration with a queue is traced too. PROBE_HOLD_END ("tick" or
// "press") holds the event that ends the run (Escape down, the close request) back until an
// event of that kind is queued behind it, so that both fall into one batch; PROBE_HOLD_PRESS
// ("press") holds the first mouse press back in the same way. PROBE_BOTH_MEET_LOST makes the
// main thread and the library's event thread both meet a lost display connection.
// PROBE_REWRITE_FONT names a file whose bytes replace those of the working directory's
// verdana.ttf, in place, the moment the label font's check has released its FreeType library.
#include <X11/Xlib.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <dlfcn.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Set once main begins, so what the C runtime and the libraries allocate while loading
// does not count as the program's.
bool in_main = false;

bool fails(const char* call) {
    const char* const fault = std::getenv("PROBE_FAULT");
    return fault != nullptr && std::strcmp(fault, call) == 0;
}

int trace_fd() {
    static const int fd = [] {
        const char* const path = std::getenv("PROBE_TRACE");
        return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    return fd;
}

// One line per call: monotonic nanoseconds, then what happened. A single write keeps
// lines whole.
void trace(const char* what) {
    const int fd = trace_fd();
    if (fd < 0) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[96];
    const int n = std::snprintf(line, sizeof line, "%lld %s\n",
                                now.tv_sec * 1000000000LL + now.tv_nsec, what);
    if (n > 0) (void)!write(fd, line, static_cast<size_t>(n));
}

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Whether this call is the program's first of its kind and the one to fail.
bool first_call_fails(const char* call, bool& seen) {
    if (!in_main || seen) return false;
    seen = true;
    return fails(call);
}

ALLEGRO_TIMER* program_timer = nullptr;
bool flipped = false;  // the first frame has been shown

void wait_for(ALLEGRO_EVENT_QUEUE* queue, ALLEGRO_EVENT* event) {
    real<void (*)(ALLEGRO_EVENT_QUEUE*, ALLEGRO_EVENT*)>("al_wait_for_event")(queue, event);
}

bool ends_run(const ALLEGRO_EVENT& e) {
    return e.type == ALLEGRO_EVENT_DISPLAY_CLOSE ||
           (e.type == ALLEGRO_EVENT_KEY_DOWN && e.keyboard.keycode == ALLEGRO_KEY_ESCAPE);
}

// Returns once an event of the kind that the variable `setting` names is in the program's
// queue, the first time only. A source hands each event to its queues in the order they
// were registered, so when this later queue has it, the program's has it already.
void hold_until_queued_behind(const char* setting, bool& held) {
    const char* const hold = std::getenv(setting);
    if (held || hold == nullptr) return;
    ALLEGRO_EVENT_SOURCE* source = nullptr;
    unsigned type = 0;
    if (std::strcmp(hold, "tick") == 0 && program_timer != nullptr) {
        source = al_get_timer_event_source(program_timer);
        type = ALLEGRO_EVENT_TIMER;
    } else if (std::strcmp(hold, "press") == 0) {
        source = al_get_mouse_event_source();
        type = ALLEGRO_EVENT_MOUSE_BUTTON_DOWN;
    } else {
        return;
    }
    held = true;
    ALLEGRO_EVENT_QUEUE* const behind =
        real<ALLEGRO_EVENT_QUEUE* (*)(void)>("al_create_event_queue")();
    al_register_event_source(behind, source);
    // Only what comes from now on reaches `behind`: a test sends the press after this line.
    trace("holding");
    ALLEGRO_EVENT next;
    do wait_for(behind, &next);
    while (next.type != type);
    al_destroy_event_queue(behind);
    trace("held");
}

// Both threads meeting a lost display: each thread that enters the program's handler is
// held there until the other has entered too, and the one that ends the process first
// waits until the other has gone as far as it will, into pause() or _exit() as well.
bool both_meet_lost() {
    return std::getenv("PROBE_BOTH_MEET_LOST") != nullptr;
}

using IOErrorHandler = int (*)(Display*);
IOErrorHandler program_io_handler = nullptr;
std::atomic<int> met_lost{0};
std::atomic<int> settled{0};  // threads in pause() or _exit() after meeting it

// Waits until `count` reaches `n`, ten seconds at most: a thread that never comes must not
// hang the run, and the trace then shows who came.
void wait_for_count(const std::atomic<int>& count, int n) {
    for (int ms = 0; ms < 10000 && count.load() < n; ++ms) usleep(1000);
}

const char* which_thread() {
    return gettid() == getpid() ? "main" : "other";
}

int meet_lost(Display* x) {
    char what[48];
    std::snprintf(what, sizeof what, "lost display %s", which_thread());
    trace(what);
    ++met_lost;
    wait_for_count(met_lost, 2);
    return program_io_handler(x);
}

void settle(const char* how) {
    if (met_lost.load() == 0) return;
    char what[48];
    std::snprintf(what, sizeof what, "%s %s", how, which_thread());
    trace(what);
    ++settled;
}

using Main = int (*)(int, char**, char**);
Main program_main = nullptr;

int traced_main(int argc, char** argv, char** envp) {
    in_main = true;
    return program_main(argc, argv, envp);
}

// The set-up calls that take nothing and answer true on success.
bool unless_failing(const char* call) {
    if (fails(call)) return false;
    return real<bool (*)()>(call)();
}

// Once, and only after main has begun: the FreeType library Allegro's TrueType add-on makes
// at its set-up lives to the end, so the first one released is the check's.
void rewrite_font() {
    static bool done = false;
    const char* const source = std::getenv("PROBE_REWRITE_FONT");
    if (done || source == nullptr || !in_main) return;
    done = true;
    const int in = open(source, O_RDONLY | O_CLOEXEC);
    const int out = open("verdana.ttf", O_WRONLY | O_TRUNC | O_CLOEXEC);
    char buffer[65536];
    ssize_t n = 0;
    while (in >= 0 && out >= 0 && (n = read(in, buffer, sizeof buffer)) > 0) {
        (void)!write(out, buffer, static_cast<size_t>(n));
    }
    if (in >= 0) close(in);
    if (out >= 0) close(out);
    trace("rewrote font");
}

}  // namespace

extern "C" {

// The C runtime calls this with the program's main; the probe puts itself in between.
int __libc_start_main(Main main, int argc, char** argv, void (*init)(), void (*fini)(),
                      void (*rtld_fini)(), void* stack_end) {
    program_main = main;
    using Start = int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);
    return real<Start>("__libc_start_main")(traced_main, argc, argv, init, fini, rtld_fini,
                                            stack_end);
}

// Every call goes on to the allocator that comes after the probe, the C library's or a
// sanitizer's, so that it owns every block the program later frees.
void* calloc(size_t count, size_t size) {
    static bool seen = false;
    if (first_call_fails("calloc", seen)) return nullptr;
    static void* (*next)(size_t, size_t) = nullptr;
    if (next == nullptr) next = real<void* (*)(size_t, size_t)>("calloc");
    return next(count, size);
}

void* realloc(void* block, size_t size) {
    static bool seen = false;
    if (first_call_fails("realloc", seen)) return nullptr;
    static void* (*next)(void*, size_t) = nullptr;
    if (next == nullptr) next = real<void* (*)(void*, size_t)>("realloc");
    return next(block, size);
}

bool al_install_system(int version, int (*atexit_ptr)(void (*)(void))) {
    if (fails("al_install_system")) return false;
    return real<bool (*)(int, int (*)(void (*)(void)))>("al_install_system")(version, atexit_ptr);
}

bool al_install_keyboard(void) {
    static bool installed_once = false;
    if (installed_once && fails("al_install_keyboard again")) return false;
    installed_once = true;
    return unless_failing("al_install_keyboard");
}

void al_register_event_source(ALLEGRO_EVENT_QUEUE* queue, ALLEGRO_EVENT_SOURCE* source) {
    real<void (*)(ALLEGRO_EVENT_QUEUE*, ALLEGRO_EVENT_SOURCE*)>("al_register_event_source")(queue,
                                                                                            source);
    if (al_is_keyboard_installed() && source == al_get_keyboard_event_source()) {
        trace("keyboard registered");
    }
}
bool al_install_mouse(void) {
    return unless_failing("al_install_mouse");
}
bool al_init_primitives_addon(void) {
    return unless_failing("al_init_primitives_addon");
}
bool al_init_font_addon(void) {
    return unless_failing("al_init_font_addon");
}
bool al_init_ttf_addon(void) {
    return unless_failing("al_init_ttf_addon");
}

ALLEGRO_DISPLAY* al_create_display(int w, int h) {
    trace("create_display");
    if (fails("al_create_display")) return nullptr;
    return real<ALLEGRO_DISPLAY* (*)(int, int)>("al_create_display")(w, h);
}

ALLEGRO_TIMER* al_create_timer(double seconds) {
    char what[48];
    std::snprintf(what, sizeof what, "create_timer %.17g", seconds);  // the double, exactly
    trace(what);
    if (fails("al_create_timer")) return nullptr;
    program_timer = real<ALLEGRO_TIMER* (*)(double)>("al_create_timer")(seconds);
    return program_timer;
}

void al_start_timer(ALLEGRO_TIMER* timer) {
    if (fails("al_start_timer")) return;
    real<void (*)(ALLEGRO_TIMER*)>("al_start_timer")(timer);
}

ALLEGRO_EVENT_QUEUE* al_create_event_queue(void) {
    if (fails("al_create_event_queue")) return nullptr;
    return real<ALLEGRO_EVENT_QUEUE* (*)(void)>("al_create_event_queue")();
}

// Allegro's TrueType add-on makes one library at its set-up and keeps it to the end; the
// label font's check makes its own and releases it before the first frame.
FT_Error FT_Init_FreeType(FT_Library* library) {
    trace("ft_init");
    return real<FT_Error (*)(FT_Library*)>("FT_Init_FreeType")(library);
}

FT_Error FT_Done_FreeType(FT_Library library) {
    const FT_Error error = real<FT_Error (*)(FT_Library)>("FT_Done_FreeType")(library);
    trace("ft_done");
    rewrite_font();
    return error;
}

ALLEGRO_COLOR al_map_rgb(unsigned char r, unsigned char g, unsigned char b) {
    const auto darker = [](unsigned char c) {
        return static_cast<unsigned char>(c > 0 ? c - 1 : 0);
    };
    const auto next =
        real<ALLEGRO_COLOR (*)(unsigned char, unsigned char, unsigned char)>("al_map_rgb");
    if (fails("al_map_rgb")) return next(darker(r), darker(g), darker(b));
    return next(r, g, b);
}

// The label font's check measures every label with Allegro before the first frame; the
// program measures no text after it.
void al_get_text_dimensions(const ALLEGRO_FONT* font, const char* text, int* x, int* y, int* w,
                            int* h) {
    using Measure = void (*)(const ALLEGRO_FONT*, const char*, int*, int*, int*, int*);
    real<Measure>("al_get_text_dimensions")(font, text, x, y, w, h);
    if (!flipped) trace("text_dimensions");
}

void al_flip_display(void) {
    real<void (*)(void)>("al_flip_display")();
    flipped = true;
    trace("flip");
}

void al_wait_for_event(ALLEGRO_EVENT_QUEUE* queue, ALLEGRO_EVENT* event) {
    // Traced on the way in as well: after a press, the next "wait" says the program is done
    // with it, even when no other event ever comes.
    trace("wait");
    wait_for(queue, event);
    char what[48];
    if (event->type == ALLEGRO_EVENT_KEY_DOWN || event->type == ALLEGRO_EVENT_KEY_UP) {
        std::snprintf(what, sizeof what, "event %u %d", event->type, event->keyboard.keycode);
    } else {
        std::snprintf(what, sizeof what, "event %u", event->type);
    }
    trace(what);
    static bool end_held = false;
    static bool press_held = false;
    if (ends_run(*event)) hold_until_queued_behind("PROBE_HOLD_END", end_held);
    if (event->type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN) {
        hold_until_queued_behind("PROBE_HOLD_PRESS", press_held);
    }
}

ssize_t write(int fd, const void* data, size_t size) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    if (fd == STDOUT_FILENO && in_main && fails("write")) return 0;
    const ssize_t written = next(fd, data, size);
    if (fd == STDOUT_FILENO && written > 0) {
        char what[32];
        std::snprintf(what, sizeof what, "stdout %zd", written);
        trace(what);
    }
    return written;
}

IOErrorHandler XSetIOErrorHandler(IOErrorHandler handler) {
    const auto next = real<IOErrorHandler (*)(IOErrorHandler)>("XSetIOErrorHandler");
    if (!both_meet_lost() || handler == nullptr) return next(handler);
    program_io_handler = handler;
    return next(meet_lost);
}

int pause(void) {
    settle("pause");
    return real<int (*)(void)>("pause")();
}

void _exit(int status) {
    settle("exit");
    if (met_lost.load() > 0) wait_for_count(settled, 2);
    real<void (*)(int)>("_exit")(status);
    __builtin_unreachable();
}

}  // extern "C"
