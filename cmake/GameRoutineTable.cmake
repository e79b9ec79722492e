# Writes the game's routine table: every routine defined in game/**/*.cpp (a definition starts a
# line with `RValue& bdl_...(CInstance* self` or `void bdl_...(CInstance* self`), sorted by name,
# so that a routine's code index (its position) is the same for the packer and the runner. A
# binder written as `GAME_BINDER(name)` at the start of a line defines bdl_GlobalScript_<name>; a
# script written as `BDL_DIRECT_SCRIPT(name, arity)` is entered by its common entry, name_common.
# Run at build time: cmake -DSOURCES=a.cpp;b.cpp -DOUTPUT=table.cpp -P GameRoutineTable.cmake
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
set(names "")
set(direct "")
foreach(src ${SOURCES})
  file(STRINGS ${src} lines REGEX "^((RValue& |void )bdl_[A-Za-z0-9_]+\\(CInstance\\* self|GAME_BINDER\\([A-Za-z0-9_]+\\)|BDL_DIRECT_SCRIPT\\(bdl_[A-Za-z0-9_]+,)")
  foreach(line ${lines})
    if(line MATCHES "^GAME_BINDER\\(([A-Za-z0-9_]+)\\)")
      set(name "bdl_GlobalScript_${CMAKE_MATCH_1}")
    elseif(line MATCHES "^BDL_DIRECT_SCRIPT\\((bdl_[A-Za-z0-9_]+),")
      set(name "${CMAKE_MATCH_1}")
      list(APPEND direct ${name})
    else()
      string(REGEX REPLACE "^(RValue& |void )(bdl_[A-Za-z0-9_]+)\\(.*" "\\2" name "${line}")
    endif()
    if(name IN_LIST names)
      message(FATAL_ERROR "game routine ${name} is defined twice (second time in ${src})")
    endif()
    list(APPEND names ${name})
  endforeach()
endforeach()
list(SORT names)
set(decls "")
set(rows "")
list(LENGTH names count)
foreach(name ${names})
  set(symbol ${name})
  if(name IN_LIST direct)
    set(symbol "${name}_common")
  endif()
  if(name MATCHES "^bdl_(Script|GlobalScript)_")
    string(APPEND decls "RValue& ${symbol}(CInstance*, CInstance*, RValue&, int, RValue**);\n")
  else()
    string(APPEND decls "void ${symbol}(CInstance*, CInstance*);\n")
  endif()
  string(APPEND rows "    {\"${name}\", reinterpret_cast<void*>(&${symbol})},\n")
endforeach()
if(count EQUAL 0)
  set(rows "    {nullptr, nullptr},\n")
endif()
set(text "// Generated from game/ at build time (cmake/GameRoutineTable.cmake); do not edit.
#include \"game/game.h\"
#include \"runtime/code/routine.h\"

${decls}
namespace game {
namespace {
const Routine kRoutines[] = {
${rows}};
}  // namespace

const Routine* Routines(int32_t* count) {
  *count = ${count};
  return kRoutines;
}

}  // namespace game
")
# Rewritten only when it changes, so an edit that adds no routine rebuilds nothing more.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${text}")
