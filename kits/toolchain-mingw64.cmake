# CMake toolchain file of the MinGW-w64 kit: 64-bit Windows with Debian's MinGW-w64 (GCC,
# posix threads, which the kit's DLLs were built with). The kit is the folder this file is
# in, wherever it was copied: its headers and libraries join the find root, and unless
# PKG_CONFIG_LIBDIR is set, pkg-config sees the kit's .pc files and never the host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

get_filename_component(MINGW_ALLEGRO_KIT "${CMAKE_CURRENT_LIST_DIR}" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple} "${MINGW_ALLEGRO_KIT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT DEFINED ENV{PKG_CONFIG_LIBDIR})
  set(ENV{PKG_CONFIG_LIBDIR} "${MINGW_ALLEGRO_KIT}/lib/pkgconfig")
endif()
