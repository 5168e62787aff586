# Puts a kit together from its libraries' trees in OUT/.KIT.new, which then takes the place
# of OUT/KIT: a kit folder is always a whole kit (cmake -P, -DKIT=mingw|wasm -DTREES=folder
# -DRECIPES=kits/ -DOUT=build-kits).
cmake_minimum_required(VERSION 3.25)

# pkg-config files that find their kit wherever it is copied.
function(relocate_pc install pkgconfig)
  file(GLOB pcs ${install}/lib/pkgconfig/*.pc)
  foreach(pc IN LISTS pcs)
    file(READ ${pc} text)
    string(REPLACE "${install}" "\${pcfiledir}/../.." text "${text}")
    get_filename_component(name ${pc} NAME)
    file(WRITE ${pkgconfig}/${name} "${text}")
  endforeach()
endfunction()

# Copies files matching globs into a folder.
function(copy_globbed destination)
  file(GLOB files ${ARGN})
  if(NOT files)
    message(FATAL_ERROR "kits: nothing in ${ARGN}")
  endif()
  file(COPY ${files} DESTINATION ${destination})
endfunction()

# The MinGW-w64 kit: the toolchain file, stripped DLLs, import libraries, headers,
# pkg-config files, FreeType as a static library for a program's own use, the licences.
function(assemble_mingw kit)
  set(ft ${TREES}/mingw-freetype)
  set(al ${TREES}/mingw-allegro)
  file(MAKE_DIRECTORY ${kit}/bin ${kit}/lib/pkgconfig ${kit}/include)
  file(COPY ${RECIPES}/toolchain-mingw64.cmake DESTINATION ${kit})
  file(GLOB dlls ${al}/install/bin/*.dll)
  foreach(dll IN LISTS dlls)
    get_filename_component(name ${dll} NAME)
    # SOURCE_DATE_EPOCH: strip would otherwise write the time into the PE header.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
      x86_64-w64-mingw32-strip -o ${kit}/bin/${name} ${dll} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  copy_globbed(${kit}/lib ${al}/install/lib/*.dll.a ${ft}/install/lib/libfreetype.a)
  file(COPY ${al}/install/include/allegro5 ${ft}/install/include/freetype2
    DESTINATION ${kit}/include)
  relocate_pc(${al}/install ${kit}/lib/pkgconfig)
  relocate_pc(${ft}/install ${kit}/lib/pkgconfig)
  file(COPY ${al}/src/LICENSE.txt DESTINATION ${kit}/licenses/allegro)
  file(COPY ${ft}/src/LICENSE.TXT ${ft}/src/docs/FTL.TXT DESTINATION ${kit}/licenses/freetype)
endfunction()

# Allegro names its static libraries allegro-static-5 and so on, with what they need in
# Libs.private and Requires.private, which only `pkg-config --static` reads. Under the usual
# names, with those made public, a plain pkg-config links everything.
function(public_pc pc)
  file(READ ${pc} text)
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(kept "")
  set(libs "")
  set(private_libs "")
  set(requires "")
  set(private_requires "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^Libs:")
      set(libs "${line}")
    elseif(line MATCHES "^Libs.private:(.*)$")
      set(private_libs "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^Requires:(.*)$")
      set(requires "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^Requires.private:(.*)$")
      set(private_requires "${CMAKE_MATCH_1}")
    else()
      string(APPEND kept "${line}\n")
    endif()
  endforeach()
  string(APPEND kept "${libs}${private_libs}\n")
  set(all "${requires}")
  if(NOT requires STREQUAL "" AND NOT private_requires STREQUAL "")
    string(APPEND all ",")
  endif()
  string(APPEND all "${private_requires}")
  string(REPLACE "\${suffix}" "" all "${all}")
  if(NOT all STREQUAL "")
    string(APPEND kept "Requires:${all}\n")
  endif()
  string(REGEX REPLACE "-static-5[.]pc$" "-5.pc" public ${pc})
  file(WRITE ${public} "${kept}")
endfunction()

# The WebAssembly kit: prefix/ with the static libraries, headers and pkg-config files;
# extras/ with the page's Allegro; the licences.
function(assemble_wasm kit)
  set(w ${TREES})
  set(extras ${kit}/extras/page-allegro)
  file(MAKE_DIRECTORY ${kit}/prefix/lib/pkgconfig ${kit}/prefix/include ${kit}/licenses)
  foreach(lib freetype sdl allegro)
    copy_globbed(${kit}/prefix/lib ${w}/wasm-${lib}/install/lib/*.a)
    file(COPY ${w}/wasm-${lib}/install/include/ DESTINATION ${kit}/prefix/include)
    relocate_pc(${w}/wasm-${lib}/install ${kit}/prefix/lib/pkgconfig)
  endforeach()
  file(COPY ${w}/wasm-page-allegro/build/lib/liballegro-static.a
    DESTINATION ${extras}/lib)
  file(GLOB patches ${RECIPES}/allegro-*.patch)
  file(COPY ${patches} DESTINATION ${extras})
  file(GLOB pcs ${kit}/prefix/lib/pkgconfig/allegro*-static-5.pc)
  foreach(pc IN LISTS pcs)
    public_pc(${pc})
  endforeach()
  # A folder for each project, as in the MinGW kit, so both releases lay them out alike.
  file(COPY ${w}/wasm-allegro/src/LICENSE.txt DESTINATION ${kit}/licenses/allegro)
  file(COPY ${w}/wasm-sdl/src/LICENSE.txt DESTINATION ${kit}/licenses/sdl)
  file(COPY ${w}/wasm-freetype/src/LICENSE.TXT ${w}/wasm-freetype/src/docs/FTL.TXT
    ${w}/wasm-freetype/src/docs/GPLv2.TXT DESTINATION ${kit}/licenses/freetype)
endfunction()

set(new ${OUT}/.${KIT}.new)
file(REMOVE_RECURSE ${new})
cmake_language(CALL assemble_${KIT} ${new})
file(TOUCH ${new}/.stamp)
file(REMOVE_RECURSE ${OUT}/${KIT})
file(RENAME ${new} ${OUT}/${KIT})
message(STATUS "kits: the ${KIT} kit is in build-kits/${KIT}")
