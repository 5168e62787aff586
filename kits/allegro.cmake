# What both kits build of Allegro (cmake -C, through allegro-mingw.cmake or
# allegro-wasm.cmake): the core with the add-ons a program of buttons and labels needs, and
# memfile, for a font handed over from memory.
set(CMAKE_BUILD_TYPE Release CACHE STRING "")

set(WANT_PRIMITIVES ON CACHE BOOL "")
set(WANT_FONT ON CACHE BOOL "")
set(WANT_TTF ON CACHE BOOL "")
set(WANT_MEMFILE ON CACHE BOOL "")
# Allegro builds the font add-on only beside the image add-on; it gets no codec libraries,
# only its own BMP, PCX, TGA and DDS readers.
set(WANT_IMAGE ON CACHE BOOL "")
set(WANT_IMAGE_JPG OFF CACHE BOOL "")
set(WANT_IMAGE_PNG OFF CACHE BOOL "")
set(WANT_IMAGE_WEBP OFF CACHE BOOL "")
set(WANT_IMAGE_FREEIMAGE OFF CACHE BOOL "")

set(WANT_AUDIO OFF CACHE BOOL "")
set(WANT_VIDEO OFF CACHE BOOL "")
set(WANT_PHYSFS OFF CACHE BOOL "")
set(WANT_NATIVE_DIALOG OFF CACHE BOOL "")
set(WANT_COLOR OFF CACHE BOOL "")

set(WANT_DOCS OFF CACHE BOOL "")
set(WANT_EXAMPLES OFF CACHE BOOL "")
set(WANT_TESTS OFF CACHE BOOL "")
set(WANT_DEMO OFF CACHE BOOL "")

# The kit's FreeType is static and built without zlib, bzip2, png or harfbuzz, so
# Allegro links none of them beside it.
set(FREETYPE_ZLIB OFF CACHE BOOL "")
set(FREETYPE_BZIP2 OFF CACHE BOOL "")
set(FREETYPE_PNG OFF CACHE BOOL "")
set(FREETYPE_HARFBUZZ OFF CACHE BOOL "")
