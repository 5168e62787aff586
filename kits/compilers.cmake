# Writes what a kit's compilers are, Debian's package versions included, and CMake's version
# into OUT, touching it only when that changed: a new compiler builds the kit's libraries
# again (cmake -P, -DKIT=mingw|wasm -DOUT=file).
cmake_minimum_required(VERSION 3.25)

if(KIT STREQUAL mingw)
  set(commands "x86_64-w64-mingw32-gcc-posix --version" "x86_64-w64-mingw32-g++-posix --version")
  set(packages gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
    binutils-mingw-w64-x86-64)
else()
  set(commands "emcc -v")
  set(packages emscripten)
endif()
set(versions "cmake ${CMAKE_VERSION}\n")
foreach(command IN LISTS commands)
  separate_arguments(command UNIX_COMMAND "${command}")
  # Without the indented lines: emcc -v goes on to list the folders it searches.
  execute_process(COMMAND ${command} OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "\n [^\n]*" "" out "${out}")
  string(APPEND versions "${out}")
endforeach()
execute_process(COMMAND dpkg-query -W ${packages} OUTPUT_VARIABLE out ERROR_QUIET)
string(APPEND versions "${out}")
file(WRITE ${OUT}.new "${versions}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
