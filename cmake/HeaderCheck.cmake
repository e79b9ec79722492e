# Every header and every source compiled alone, once (-DSW_CHECK_HEADERS=ON, -DSW_CHECK_SOURCES=ON):
# a unity build of the libraries (or of a test program) compiles many sources as one, so a header
# or a source that leans on an include some earlier file of its unit made would go unseen there,
# and fail in a build file by file (CMake's defaults). Each header gets a one-line source of its
# own, compiled in its area's include view with the packages its area links, so a header that
# reaches up a floor fails here too; each source of a library or a test program is compiled as its
# target compiles it, on its own. Only syntax matters: the compiler
# stops after the front end (-fsyntax-only, through the launcher below) and an empty object tells
# the build the check is done, so nothing is compiled again until its files change. Sources that
# begin with the same include start from that header precompiled (see sw_check_sources).
#
#   sw_check_headers(<name> <view> <library> <folder>...)
# compiles every *.h under the folders (below the source tree) as target check_headers_<name>,
# in include view <view>, with the compile definitions and linked packages of <library>. With
# SW_CHECK_SOURCES on, a header whose source of the same name includes it first is left to that
# source's check.
#
#   sw_check_sources(<library>)
# compiles every source of <library> that lies in the source tree as target check_sources_<library>,
# but for the sources the library itself compiles one by one (a build without unity units, or a
# source kept out of them with SKIP_UNITY_BUILD_INCLUSION): their own compile is that check
# already, with the same flags. Call it after every such property is set (the fuzz targets set
# them for the sources they take).
#
#   sw_check_test_sources(<test program>)
# compiles every source of a test program built in unity units alone, as target
# check_sources_<test program>, with the program's own flags and its precompiled header (the one
# the test programs share), as a build without unity units compiles it.

set(SW_SYNTAX_ONLY ${CMAKE_BINARY_DIR}/syntax-only)
file(CONFIGURE OUTPUT ${SW_SYNTAX_ONLY} CONTENT [[#!/bin/sh
# Written by cmake/HeaderCheck.cmake: runs the compile command given for syntax only, then leaves
# the empty object the build waits for.
out=
src=
prev=
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  [ "$prev" = "-c" ] && src=$arg
  prev=$arg
done
# A source named precompile.cpp is the header some checks start from: it is compiled as a header,
# precompiled into the object.
case "$src" in
  */check_pch/*/precompile.cpp)
    for arg in "$@"; do
      shift
      if [ "$arg" = "$src" ]; then set -- "$@" -x c++-header "$arg"; else set -- "$@" "$arg"; fi
    done
    exec "$@" ;;
esac
"$@" -fsyntax-only || exit
[ -z "$out" ] || : >"$out"
]])
file(CHMOD ${SW_SYNTAX_ONLY} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)

# True in `out` when the source beside <header> (same name, .cpp) includes it as its first include.
function(sw_header_led_by_source header rel out)
  set(${out} FALSE PARENT_SCOPE)
  string(REGEX REPLACE "\\.h$" ".cpp" source "${header}")
  if(NOT SW_CHECK_SOURCES OR NOT EXISTS "${source}")
    return()
  endif()
  file(STRINGS "${source}" first REGEX "^#include " LIMIT_COUNT 1)
  if(first STREQUAL "#include \"${rel}\"")
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# A target that compiles <sources> for syntax only, linking <links> for their packages' headers.
function(sw_syntax_check target links)
  add_library(${target} OBJECT ${ARGN})
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF CXX_COMPILER_LAUNCHER ${SW_SYNTAX_ONLY})
  if(links)
    target_link_libraries(${target} PRIVATE ${links})
  endif()
  set_property(GLOBAL APPEND PROPERTY SW_HEADER_CHECKS ${target})
endfunction()

function(sw_check_headers name view library)
  set(headers "")
  foreach(folder ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/*.h)
    list(APPEND headers ${found})
  endforeach()
  if(NOT headers)
    return()
  endif()
  set(srcs "")
  foreach(header ${headers})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${header})
    sw_header_led_by_source("${header}" "${rel}" led)
    if(led)
      continue()
    endif()
    set(src ${CMAKE_BINARY_DIR}/header_check/${rel}.cpp)
    # Written only when it changes, so a new configure recompiles nothing.
    file(CONFIGURE OUTPUT ${src} CONTENT "#include \"${rel}\"\n")
    list(APPEND srcs ${src})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  set(target check_headers_${name})
  get_target_property(type ${library} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
    sw_syntax_check(${target} "${links}" ${srcs})
  else()
    get_target_property(links ${library} LINK_LIBRARIES)
    sw_syntax_check(${target} "${links}" ${srcs})
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
  endif()
  target_include_directories(${target} PRIVATE ${view})
endfunction()

function(sw_check_sources library)
  get_target_property(sources ${library} SOURCES)
  get_target_property(dir ${library} SOURCE_DIR)
  get_target_property(unity ${library} UNITY_BUILD)
  set(srcs "")
  foreach(src ${sources})
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(src "${src}" ABSOLUTE BASE_DIR "${dir}")
    get_source_file_property(alone "${src}" SKIP_UNITY_BUILD_INCLUSION)
    if(NOT unity OR alone)
      continue()
    endif()
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    file(RELATIVE_PATH built ${CMAKE_BINARY_DIR} ${src})
    if(NOT rel MATCHES "^\\.\\." AND built MATCHES "^\\.\\.")
      list(APPEND srcs ${src})
    endif()
  endforeach()
  if(NOT srcs)
    return()
  endif()
  # Sources that begin with the same include (nothing but comments before it) are checked in a
  # target of their own that precompiles that header once: the compiler then starts each of them
  # from the state the header leaves, which is where the source alone would be after its first
  # line, so the check means the same and skips parsing the header (with the standard library
  # below it) again for every source.
  set(leads "")
  set(plain "")
  foreach(src ${srcs})
    file(STRINGS "${src}" first REGEX "^[ \t]*([^ \t/]|/[^/])" LIMIT_COUNT 1)
    if(first MATCHES "^#include \"([^\"]+)\"$")
      string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" key)
      if(NOT key IN_LIST leads)
        list(APPEND leads ${key})
        set(lead_${key} "${CMAKE_MATCH_1}")
        set(srcs_${key} "")
      endif()
      list(APPEND srcs_${key} ${src})
    else()
      list(APPEND plain ${src})
    endif()
  endforeach()
  set(groups "")
  foreach(key ${leads})
    list(LENGTH srcs_${key} count)
    if(count LESS SW_CHECK_PCH_MIN)
      list(APPEND plain ${srcs_${key}})
    else()
      list(APPEND groups ${key})
    endif()
  endforeach()
  set(targets "")
  if(plain)
    sw_check_sources_target(${library} check_sources_${library} ${plain})
  endif()
  foreach(key ${groups})
    # The header is made by a source of a target of its own, with the same flags (the launcher
    # compiles a source named precompile.cpp as a header, into its object); the compiler finds
    # it as <source>.gch when the checks include that source first.
    set(lead ${CMAKE_BINARY_DIR}/check_pch/${library}/${key}/precompile.cpp)
    file(CONFIGURE OUTPUT ${lead} CONTENT "#include \"${lead_${key}}\"\n")
    set(pch check_sources_${library}.${key}.pch)
    sw_check_sources_target(${library} ${pch} ${lead})
    file(RELATIVE_PATH rel ${CMAKE_BINARY_DIR} ${lead})
    set(made ${CMAKE_BINARY_DIR}/CMakeFiles/${pch}.dir/${rel}.o)
    file(CREATE_LINK ${made} ${lead}.gch SYMBOLIC)
    set(target check_sources_${library}.${key})
    sw_check_sources_target(${library} ${target} ${srcs_${key}})
    target_compile_options(${target} PRIVATE -Winvalid-pch -include ${lead})
    set_source_files_properties(${srcs_${key}} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS ${made})
  endforeach()
endfunction()

# The fewest sources sharing a first include that get a precompiled header for their check (the
# header costs about four sources' checks to precompile).
set(SW_CHECK_PCH_MIN 6)

function(sw_check_sources_target library target)
  get_target_property(links ${library} LINK_LIBRARIES)
  sw_syntax_check(${target} "${links}" ${ARGN})
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    set_property(TARGET ${target} APPEND PROPERTY ${property} "$<TARGET_PROPERTY:${library},${property}>")
  endforeach()
endfunction()

function(sw_check_test_sources program)
  get_target_property(unity ${program} UNITY_BUILD)
  if(NOT unity)
    return()
  endif()
  get_target_property(sources ${program} SOURCES)
  get_target_property(dir ${program} SOURCE_DIR)
  set(srcs "")
  foreach(src ${sources})
    if(src MATCHES "\\.cpp$")
      get_filename_component(src "${src}" ABSOLUTE BASE_DIR "${dir}")
      list(APPEND srcs ${src})
    endif()
  endforeach()
  if(NOT srcs)
    return()
  endif()
  set(target check_sources_${program})
  sw_check_sources_target(${program} ${target} ${srcs})
  get_target_property(pch ${program} PRECOMPILE_HEADERS_REUSE_FROM)
  if(pch)
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
endfunction()
