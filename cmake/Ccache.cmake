# Compiles through ccache when it is installed (-DSW_CCACHE=OFF leaves it out); nothing needs it.
#
# The compiler is started through a small launcher script written into the build folder, which
# gives ccache this project's defaults unless the environment already sets them:
# - CCACHE_BASEDIR is the source tree, so paths below it are hashed relative to it and two
#   build folders, or two checkouts, share their hits;
# - CCACHE_NOHASHDIR leaves the build folder out of the hash (a hit then keeps the first build's
#   folder in its line tables, which only a debugger reading relative paths would notice);
# - CCACHE_SLOPPINESS lets the test programs' precompiled header be cached.
# A launcher given on the command line is kept, except that a plain `ccache` gets these
# defaults too.
option(SW_CCACHE "Compile through ccache when it is installed" ON)

function(sw_use_ccache)
  set(given "${CMAKE_CXX_COMPILER_LAUNCHER}")
  if(given)
    get_filename_component(name "${given}" NAME)
    if(NOT name STREQUAL "ccache")
      return()
    endif()
    find_program(SW_CCACHE_PROGRAM NAMES "${given}" ccache)
  elseif(SW_CCACHE)
    find_program(SW_CCACHE_PROGRAM ccache)
  endif()
  if(NOT SW_CCACHE_PROGRAM)
    return()
  endif()
  set(launcher ${CMAKE_BINARY_DIR}/ccache-launcher)
  file(CONFIGURE OUTPUT ${launcher} @ONLY CONTENT [[#!/bin/sh
# Written by cmake/Ccache.cmake: ccache with the project's defaults; CCACHE_* in the environment win.
[ -n "${CCACHE_BASEDIR+set}" ] || export CCACHE_BASEDIR='@CMAKE_SOURCE_DIR@'
[ -n "${CCACHE_HASHDIR+set}${CCACHE_NOHASHDIR+set}" ] || export CCACHE_NOHASHDIR=1
[ -n "${CCACHE_SLOPPINESS+set}" ] || export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
exec '@SW_CCACHE_PROGRAM@' "$@"
]])
  file(CHMOD ${launcher} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
       WORLD_READ WORLD_EXECUTE)
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
endfunction()
sw_use_ccache()
