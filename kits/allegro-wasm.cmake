# Allegro for the WebAssembly kit (cmake -C): static libraries on SDL 2, drawing with
# OpenGL ES 2 (WebGL), as Allegro's CMake chooses for Emscripten.
include(${CMAKE_CURRENT_LIST_DIR}/allegro.cmake)
set(ALLEGRO_SDL ON CACHE BOOL "")
set(SHARED OFF CACHE BOOL "")
set(WANT_MONOLITH OFF CACHE BOOL "")
set(WANT_ALLOW_SSE OFF CACHE BOOL "")
# Without threads al_wait_for_event would spin and never give the browser its turn; with
# this it sleeps through al_rest, which Emscripten's ASYNCIFY turns into a yield.
set(WANT_WAIT_EVENT_SLEEP ON CACHE BOOL "")
