# One source archive of the kits into the superbuild's download folder, held to its pinned
# SHA-256 (cmake -P, run by kits/CMakeLists.txt on every build; it leaves a right one alone).
#   -DNAME=archive -DSHA256=hash -DORIGIN=url|apt-source:package=version -DDEST=folder
#   -DPROJECT_DIR=the project
# It comes from the folder BUTTONS_SOURCES names (../shared/sources beside the project by
# default), else from DEST, where a fetched one is kept, else from the mirror
# BUTTONS_SOURCES_URL, which serves the archives under their names, else from ORIGIN.
# ExternalProject's own download is not used: it would take the next address after a
# mismatch, and retry a refused connection for minutes.
cmake_minimum_required(VERSION 3.25)

# A failure is one line, with the status that stops the build.
function(fail line)
  message(NOTICE "kits: ${line}")
  message(FATAL_ERROR)
endfunction()

# Whether a file has the pinned hash; a mismatch is one line naming it and both hashes.
function(check_hash file where result)
  file(SHA256 "${file}" got)
  if(got STREQUAL SHA256)
    set(${result} TRUE PARENT_SCOPE)
    return()
  endif()
  message(NOTICE "kits: ${NAME}: SHA-256 ${got}, but kits/sources.txt pins ${SHA256} (${where})")
  set(${result} FALSE PARENT_SCOPE)
endfunction()

# Debian's source package of a version through a source list made from this machine's own
# apt sources, with an apt state of its own (no root needed, nothing of the system changed).
function(apt_source package dir)
  find_program(apt_get apt-get)
  if(NOT apt_get OR NOT EXISTS /etc/os-release)
    return()
  endif()
  execute_process(COMMAND sh "${PROJECT_DIR}/scripts/debian-mirror.sh"
    OUTPUT_VARIABLE mirror OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(STRINGS /etc/os-release suite REGEX "^VERSION_CODENAME=")
  string(REGEX REPLACE "^VERSION_CODENAME=\"?([^\"]*)\"?$" "\\1" suite "${suite}")
  if(mirror STREQUAL "" OR suite STREQUAL "")
    return()
  endif()
  set(apt ${dir}/apt)
  file(MAKE_DIRECTORY ${apt}/lists/partial ${apt}/cache/archives/partial)
  set(entry "Types: deb-src\nURIs: ${mirror}\nSuites: ${suite}\nComponents: main\n")
  set(keyring /usr/share/keyrings/debian-archive-keyring.gpg)
  if(EXISTS ${keyring})
    string(APPEND entry "Signed-By: ${keyring}\n")
  endif()
  file(WRITE ${apt}/kits.sources "${entry}")
  message(NOTICE "kits: fetching Debian's source package ${package} from ${mirror} (${suite})")
  set(options -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=${apt}
    -o Dir::State::Lists=${apt}/lists -o Dir::Cache=${apt}/cache -o Debug::NoLocking=true
    -o APT::Sandbox::User=root)
  execute_process(COMMAND ${apt_get} ${options} -q update OUTPUT_FILE ${apt}/log
    ERROR_FILE ${apt}/log RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(STRINGS ${apt}/log log)
    list(SUBLIST log 0 5 log)
    list(JOIN log "\n" log)
    message(NOTICE "${log}")
    return()
  endif()
  execute_process(COMMAND ${apt_get} ${options} -q source --download-only ${package}
    WORKING_DIRECTORY ${dir})
endfunction()

set(default_folder ${PROJECT_DIR}/../shared/sources)
cmake_path(NORMAL_PATH default_folder)
set(folder "$ENV{BUTTONS_SOURCES}")
if(folder STREQUAL "")
  set(folder ${default_folder})
elseif(NOT IS_DIRECTORY "${folder}")
  fail("BUTTONS_SOURCES names ${folder}, which is no folder")
endif()
set(kept ${DEST}/${NAME})
file(MAKE_DIRECTORY ${DEST})

if(EXISTS "${folder}/${NAME}")
  check_hash("${folder}/${NAME}" "in ${folder}" right)
  if(NOT right)
    message(FATAL_ERROR)
  endif()
  file(COPY_FILE "${folder}/${NAME}" ${kept} ONLY_IF_DIFFERENT)
  return()
endif()

if(EXISTS ${kept})
  file(SHA256 ${kept} got)
  if(got STREQUAL SHA256)
    return()
  endif()
  message(NOTICE "kits: ${NAME} in build-kits/downloads is not the pinned one; fetching it again")
  file(REMOVE ${kept})
endif()

set(part ${DEST}/.${NAME}.part)
file(REMOVE_RECURSE ${part} ${part}.d)
set(mirror "$ENV{BUTTONS_SOURCES_URL}")
string(REGEX REPLACE "/+$" "" mirror "${mirror}")
if(NOT mirror STREQUAL "")
  set(where "the mirror ${mirror}/")
  set(url ${mirror}/${NAME})
elseif(ORIGIN MATCHES "^apt-source:(.*)$")
  set(where "Debian's source package ${CMAKE_MATCH_1}")
  apt_source(${CMAKE_MATCH_1} ${part}.d)
  if(EXISTS ${part}.d/${NAME})
    file(RENAME ${part}.d/${NAME} ${part})
  endif()
  file(REMOVE_RECURSE ${part}.d)
else()
  set(where ${ORIGIN})
  set(url ${ORIGIN})
endif()
if(DEFINED url)
  message(NOTICE "kits: fetching ${url}")
  # A transfer that stalls for a minute ends.
  file(DOWNLOAD ${url} ${part} SHOW_PROGRESS INACTIVITY_TIMEOUT 60 STATUS status)
  list(GET status 0 code)
  if(NOT code EQUAL 0)
    file(REMOVE ${part})
  endif()
endif()

set(size 0)
if(EXISTS ${part})
  file(SIZE ${part} size)
endif()
if(size EQUAL 0)
  file(REMOVE ${part})
  fail("${NAME}: not in ${folder}, and not to be had from ${where}; put it in that folder, \
or name another with BUTTONS_SOURCES, or a mirror with BUTTONS_SOURCES_URL")
endif()
check_hash(${part} "from ${where}" right)
if(NOT right)
  file(REMOVE ${part})
  message(FATAL_ERROR)
endif()
file(RENAME ${part} ${kept})
