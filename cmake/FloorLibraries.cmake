# Builds the runtime as one static library per area, from the floor table (cmake/Floors.cmake).
#
# Each area's library links the areas on the floors below it (and the same-floor areas the table
# lists), and its sources see only those areas' headers: the area is compiled against an include
# view under the build tree, a folder of symbolic links runtime/<area> to the real folders it may
# use and platform/<subsystem>/<file>.h to the platform interfaces. An include that points up a
# floor is then "No such file or directory". Only the shell's view holds the platform's back
# ends. An area built in layers (sw_layers) gets one view per layer, holding the layers up to
# that one. The game (game/) sees runtime/code/routine.h, routine_direct.h and pair_probe.h and the
# headers they include, nothing else.
#
# Results: sw_platform, sw_<area> for every listed area whose folder exists, sw_game, and
# sw_runtime (every area, for tools, tests and benchmarks, which see the whole source tree).

set(SW_AREAS "")
macro(sw_floor area floor)
  list(APPEND SW_AREAS ${area})
  set(SW_FLOOR_${area} ${floor})
  set(SW_USES_${area} ${ARGN})
endmacro()
macro(sw_layers area)
  set(SW_LAYERS_${area} ${ARGN})
endmacro()
include(${CMAKE_SOURCE_DIR}/cmake/Floors.cmake)

# The views are made afresh at every configure, so a change of the table leaves no stale link.
set(SW_VIEWS ${CMAKE_BINARY_DIR}/include_views)
file(REMOVE_RECURSE ${SW_VIEWS})

function(sw_link name target)
  get_filename_component(dir ${name} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(CREATE_LINK ${target} ${name} SYMBOLIC)
endfunction()

# A library of the sources under `folder`: static, or an interface library while it has none. A
# folder named <name>_program holds the sources of a program of its own, not of the library.
function(sw_add_library library folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/[a-z0-9_]+_program/[^/]*\\.cpp$")
  if(srcs)
    add_library(${library} STATIC ${srcs})
    if(SW_UNITY)
      set_target_properties(${library} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
  else()
    add_library(${library} INTERFACE)
  endif()
endfunction()

# `library` uses `dependency` (public, so the users of `library` link it too).
function(sw_uses library dependency)
  get_target_property(type ${library} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${library} INTERFACE ${dependency})
  else()
    target_link_libraries(${library} PUBLIC ${dependency})
  endif()
endfunction()

function(sw_compile_in_view library view)
  get_target_property(type ${library} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${library} PRIVATE ${view})
  endif()
endfunction()

# The pkg-config modules of cmake/deps/<name>.txt, linked by `library`. Their headers are the
# library's alone (an engine file above cannot include SDL or GL because the platform uses them);
# the libraries still reach every executable's link. A module listed as "<module> loaded" gives
# only its headers (and compile flags): the area loads its library itself, when it first needs
# it, so no program links it or maps it at its start.
function(sw_uses_packages name library)
  set(f ${CMAKE_SOURCE_DIR}/cmake/deps/${name}.txt)
  if(NOT EXISTS ${f})
    return()
  endif()
  file(STRINGS ${f} mods REGEX "^[^#]")
  get_target_property(type ${library} TYPE)
  set(scope PRIVATE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  endif()
  foreach(line ${mods})
    string(STRIP "${line}" line)
    separate_arguments(words UNIX_COMMAND "${line}")
    list(GET words 0 mod)
    set(loaded FALSE)
    list(LENGTH words count)
    if(count GREATER 1)
      list(GET words 1 how)
      if(count GREATER 2 OR NOT how STREQUAL "loaded")
        message(FATAL_ERROR "${f}: \"${line}\" is neither a module nor \"<module> loaded\"")
      endif()
      set(loaded TRUE)
    endif()
    string(MAKE_C_IDENTIFIER ${mod} var)
    if(NOT TARGET PkgConfig::${var})
      pkg_check_modules(${var} REQUIRED IMPORTED_TARGET GLOBAL ${mod})
    endif()
    if(loaded)
      if(NOT TARGET sw_headers_${var})
        add_library(sw_headers_${var} INTERFACE)
        target_include_directories(sw_headers_${var} SYSTEM INTERFACE
          $<TARGET_PROPERTY:PkgConfig::${var},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_options(sw_headers_${var} INTERFACE
          $<TARGET_PROPERTY:PkgConfig::${var},INTERFACE_COMPILE_OPTIONS>)
      endif()
      target_link_libraries(${library} ${scope} sw_headers_${var})
      continue()
    endif()
    target_link_libraries(${library} ${scope} PkgConfig::${var})
    set_property(GLOBAL APPEND PROPERTY SW_PACKAGE_LDFLAGS ${${var}_LDFLAGS})
    set_property(GLOBAL APPEND PROPERTY SW_PACKAGE_TARGETS PkgConfig::${var})
  endforeach()
endfunction()

# An area built in layers (sw_layers): each layer folder is an object library compiled in a view
# of its own that holds what the area's view holds, except that of the area itself it holds only
# the layers up to this one; so a layer that includes a layer above it does not build. The
# area's library is the layers' objects together; every layer takes its compile options and its
# links (for the packages' headers).
function(sw_add_layers area view)
  set(library sw_${area})
  set(root ${CMAKE_SOURCE_DIR}/runtime/${area})
  file(GLOB loose CONFIGURE_DEPENDS ${root}/*.h ${root}/*.cpp)
  if(loose)
    message(FATAL_ERROR "runtime/${area}: files belong in a layer folder (${SW_LAYERS_${area}}): ${loose}")
  endif()
  file(GLOB entries RELATIVE ${view} ${view}/platform ${view}/runtime/*)
  list(REMOVE_ITEM entries runtime/${area})
  get_target_property(links ${library} LINK_LIBRARIES)
  set(layers "")
  foreach(layer ${SW_LAYERS_${area}})
    list(APPEND layers ${layer})
    set(target ${library}_${layer})
    set(layer_view ${view}.${layer})
    foreach(entry ${entries})
      sw_link(${layer_view}/${entry} ${view}/${entry})
    endforeach()
    foreach(below ${layers})
      sw_link(${layer_view}/runtime/${area}/${below} ${root}/${below})
    endforeach()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${root}/${layer}/*.cpp)
    add_library(${target} OBJECT ${srcs})
    if(SW_UNITY)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
    target_include_directories(${target} PRIVATE ${layer_view})
    target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:${library},COMPILE_OPTIONS>)
    target_link_libraries(${target} PRIVATE ${links})
    target_sources(${library} PRIVATE $<TARGET_OBJECTS:${target}>)
  endforeach()
endfunction()

# ---- platform ----------------------------------------------------------------------------------
sw_add_library(sw_platform ${CMAKE_SOURCE_DIR}/platform)
sw_link(${SW_VIEWS}/platform/platform ${CMAKE_SOURCE_DIR}/platform)
sw_compile_in_view(sw_platform ${SW_VIEWS}/platform)
sw_uses(sw_platform Threads::Threads)
sw_uses(sw_platform "${CMAKE_DL_LIBS}")
sw_uses_packages(platform sw_platform)
# Every program exports the platform's own pthread_mutex_destroy, so that the libraries it loads
# later, the GL driver among them, bind to it (platform/gpu/gl/held_mutex_destroy.cpp says why).
target_link_options(sw_platform INTERFACE "LINKER:--export-dynamic-symbol=pthread_mutex_destroy")
# The X headers' macros (None, Bool, Status, ...) must not reach the sources a unity unit puts
# after the one file that includes them.
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/window/sdl/x11_desktop.cpp
                            ${CMAKE_SOURCE_DIR}/platform/window/sdl/x11_errors.cpp
                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The interfaces engine code may include: platform/<subsystem>/*.h, not the back ends below.
file(GLOB SW_PLATFORM_INTERFACES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*/*.h)

# ---- the areas, lowest floor first -------------------------------------------------------------
set(SW_BUILT_AREAS "")
foreach(floor RANGE 1 20)
  foreach(area ${SW_AREAS})
    if(SW_FLOOR_${area} EQUAL floor AND IS_DIRECTORY ${CMAKE_SOURCE_DIR}/runtime/${area})
      list(APPEND SW_BUILT_AREAS ${area})
    endif()
  endforeach()
endforeach()
# A new area folder makes CMake run again.
file(GLOB SW_AREA_FOLDERS CONFIGURE_DEPENDS LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/runtime/*)

foreach(area ${SW_BUILT_AREAS})
  set(library sw_${area})
  set(view ${SW_VIEWS}/${area})
  if(SW_LAYERS_${area})
    add_library(${library} STATIC)  # its layers' objects, added below
  else()
    sw_add_library(${library} ${CMAKE_SOURCE_DIR}/runtime/${area})
  endif()
  sw_link(${view}/runtime/${area} ${CMAKE_SOURCE_DIR}/runtime/${area})
  foreach(other ${SW_BUILT_AREAS})
    list(FIND SW_USES_${area} ${other} lateral)
    if(SW_FLOOR_${other} LESS SW_FLOOR_${area} OR lateral GREATER -1)
      sw_uses(${library} sw_${other})
      sw_link(${view}/runtime/${other} ${CMAKE_SOURCE_DIR}/runtime/${other})
    endif()
  endforeach()
  if(area STREQUAL "shell")
    sw_link(${view}/platform ${CMAKE_SOURCE_DIR}/platform)
  else()
    foreach(h ${SW_PLATFORM_INTERFACES})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${h})
      sw_link(${view}/${rel} ${h})
    endforeach()
  endif()
  sw_compile_in_view(${library} ${view})
  sw_uses(${library} sw_platform)
  sw_uses_packages(${area} ${library})
  if(SW_LAYERS_${area})
    sw_add_layers(${area} ${view})
  endif()
endforeach()

# ---- the game ----------------------------------------------------------------------------------
# game/scripts, game/objects, game/rooms: routines that see the routine headers and what they
# include: routine.h, the direct calls between scripts and the pair probe.
set(SW_GAME_VIEW ${SW_VIEWS}/game)
set(pending runtime/code/routine.h runtime/code/routine_direct.h runtime/code/pair_probe.h)
set(seen "")
while(pending)
  list(POP_FRONT pending header)
  if(header IN_LIST seen)
    continue()
  endif()
  list(APPEND seen ${header})
  sw_link(${SW_GAME_VIEW}/${header} ${CMAKE_SOURCE_DIR}/${header})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${header})
  file(STRINGS ${CMAKE_SOURCE_DIR}/${header} includes REGEX "^#include \"(runtime|platform)/")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" inc "${line}")
    list(APPEND pending ${inc})
  endforeach()
endwhile()
# The game's own headers (game/names.h, game/scripts/scripts.h) are in its view too.
sw_link(${SW_GAME_VIEW}/game ${CMAKE_SOURCE_DIR}/game)
# The routine table (game::Routines) is generated from the sources at build time, so a routine
# added to any file is in the table of the next build.
file(GLOB_RECURSE SW_GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp)
set(SW_GAME_TABLE ${CMAKE_BINARY_DIR}/generated/game_routine_table.cpp)
if(NOT SW_GENERATED_FROM)  # else copied from that build (CMakeLists.txt)
  add_custom_command(OUTPUT ${SW_GAME_TABLE}
    COMMAND ${CMAKE_COMMAND} "-DSOURCES=${SW_GAME_SOURCES}" -DOUTPUT=${SW_GAME_TABLE}
            -P ${CMAKE_SOURCE_DIR}/cmake/GameRoutineTable.cmake
    DEPENDS ${SW_GAME_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/GameRoutineTable.cmake
    COMMENT "Game routine table" VERBATIM)
endif()
add_library(sw_game STATIC ${SW_GAME_SOURCES} ${SW_GAME_TABLE})
if(SW_UNITY)
  set_target_properties(sw_game PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
endif()
sw_compile_in_view(sw_game ${SW_GAME_VIEW})
sw_uses(sw_game sw_code)

# ---- everything, for tools, tests and benchmarks -----------------------------------------------
add_library(sw_runtime INTERFACE)
target_include_directories(sw_runtime INTERFACE ${CMAKE_SOURCE_DIR})
get_property(packages GLOBAL PROPERTY SW_PACKAGE_TARGETS)
target_link_libraries(sw_runtime INTERFACE ${packages})
foreach(area ${SW_BUILT_AREAS})
  target_link_libraries(sw_runtime INTERFACE sw_${area})
endforeach()
