# Allegro for the MinGW-w64 kit (cmake -C): DLLs on the shared C runtime, each add-on its own.
include(${CMAKE_CURRENT_LIST_DIR}/allegro.cmake)
set(SHARED ON CACHE BOOL "")
set(WANT_STATIC_RUNTIME OFF CACHE BOOL "")
# Windows' own image loader (GDI+) in place of codec libraries.
set(WANT_NATIVE_IMAGE_LOADER ON CACHE BOOL "")
# FreeType goes inside allegro_ttf-5.2.dll without exporting its symbols, so a program may
# link its own FreeType beside it; without a time stamp a rebuild gives the same DLLs.
set(CMAKE_SHARED_LINKER_FLAGS "-Wl,--exclude-libs,libfreetype.a -Wl,--no-insert-timestamp"
  CACHE STRING "")
