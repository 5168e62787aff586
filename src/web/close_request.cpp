// The page's close control: hands the program the close request that a window manager's
// close button gives a desktop window, which Allegro's SDL backend turns into
// ALLEGRO_EVENT_DISPLAY_CLOSE, so the program ends as it does on the desktop.
#include <SDL.h>
#include <emscripten.h>

// Called by the page; SDL copies the event into its queue, where Allegro's next wait finds
// it.
extern "C" EMSCRIPTEN_KEEPALIVE void buttons_request_close() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}
