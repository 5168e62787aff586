# SDL 2 for the WebAssembly kit (cmake -C), the only backend Allegro has for Emscripten.
# SDL's own CMake turns off threads, shared libraries and loadable objects there by itself.
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(SDL_SHARED OFF CACHE BOOL "")
set(SDL_STATIC ON CACHE BOOL "")
set(SDL_TEST OFF CACHE BOOL "")
set(SDL2_DISABLE_SDL2MAIN ON CACHE BOOL "")
