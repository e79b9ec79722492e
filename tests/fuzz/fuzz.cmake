# Fuzzing of the data-file loader and of the bytecode interpreter. The seed corpora are written
# by the data-file writer and by the test assembler; a stand-alone driver replays them with a
# fixed series of mutations in every build, and with clang's libFuzzer available a coverage-guided
# run goes on for a bounded time. tests/fuzz/regressions and tests/fuzz/vm_regressions keep inputs
# that once failed.
set(SW_FUZZ_SRC ${CMAKE_SOURCE_DIR}/tests/fuzz)
set(SW_FUZZ_OUT ${CMAKE_BINARY_DIR}/fuzz)
set(SW_FUZZ_CORPUS ${SW_FUZZ_OUT}/datafile_corpus)
set(SW_FUZZ_WORK ${SW_FUZZ_OUT}/datafile_work)

if(TARGET sw_tools)
  add_executable(fuzz_datafile_corpus ${SW_FUZZ_SRC}/make_corpus.cpp)
  target_link_libraries(fuzz_datafile_corpus PRIVATE sw_tools)
  add_test(NAME fuzz_datafile_corpus COMMAND fuzz_datafile_corpus ${SW_FUZZ_CORPUS} ${SW_FUZZ_WORK})
  set_tests_properties(fuzz_datafile_corpus PROPERTIES FIXTURES_SETUP datafile_corpus LABELS "data;fuzz")

  add_executable(fuzz_datafile_replay ${SW_FUZZ_SRC}/datafile_fuzz.cpp ${SW_FUZZ_SRC}/replay_main.cpp)
  target_link_libraries(fuzz_datafile_replay PRIVATE sw_runtime)
  add_test(NAME fuzz_datafile_replay COMMAND fuzz_datafile_replay ${SW_FUZZ_CORPUS} ${SW_FUZZ_SRC}/regressions)
  set_tests_properties(fuzz_datafile_replay PROPERTIES FIXTURES_REQUIRED datafile_corpus LABELS "data;fuzz"
    TIMEOUT 300)
endif()

# The interpreter: seeds assembled by the test assembler, replayed with mutations in every build.
set(SW_FUZZ_VM_CORPUS ${SW_FUZZ_OUT}/vm_corpus)
set(SW_FUZZ_VM_WORK ${SW_FUZZ_OUT}/vm_work)
add_executable(fuzz_vm_corpus ${SW_FUZZ_SRC}/make_vm_corpus.cpp ${CMAKE_SOURCE_DIR}/tests/support/vm_assembler.cpp)
target_link_libraries(fuzz_vm_corpus PRIVATE sw_runtime)
add_test(NAME fuzz_vm_corpus COMMAND fuzz_vm_corpus ${SW_FUZZ_VM_CORPUS} ${SW_FUZZ_VM_WORK})
set_tests_properties(fuzz_vm_corpus PROPERTIES FIXTURES_SETUP vm_corpus LABELS "vm;fuzz")
add_executable(fuzz_vm_replay ${SW_FUZZ_SRC}/vm_fuzz.cpp ${SW_FUZZ_SRC}/replay_main.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/vm_assembler.cpp)
target_link_libraries(fuzz_vm_replay PRIVATE sw_runtime)
add_test(NAME fuzz_vm_replay COMMAND fuzz_vm_replay ${SW_FUZZ_VM_CORPUS} ${SW_FUZZ_SRC}/vm_regressions -runs=300)
set_tests_properties(fuzz_vm_replay PROPERTIES FIXTURES_REQUIRED vm_corpus LABELS "vm;fuzz" TIMEOUT 300)

# libFuzzer needs clang; the main build may use another compiler. The loader's own sources and
# the fuzz entry are built by clang with coverage and sanitizers; the rest of the runtime is
# linked from the normal build's area libraries, highest floor first (the loader's objects come
# first, so the data library's copies of them are not pulled in).
find_program(SW_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
if(SW_CLANGXX AND TARGET sw_tools AND NOT SANITIZE)
  set(probe ${SW_FUZZ_OUT}/probe.cpp)
  file(WRITE ${probe} "#include <cstdint>\n#include <cstddef>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(COMMAND ${SW_CLANGXX} -fsanitize=fuzzer ${probe} -o ${SW_FUZZ_OUT}/probe
    RESULT_VARIABLE probe_rc OUTPUT_QUIET ERROR_QUIET)
  if(probe_rc EQUAL 0)
    file(GLOB SW_FUZZ_LOADER CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/data/*.cpp)
    set(SW_FUZZ_ARCHIVES)
    set(SW_FUZZ_TARGETS)
    set(areas ${SW_BUILT_AREAS})
    list(REVERSE areas)
    foreach(area ${areas} platform)
      get_target_property(type sw_${area} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND SW_FUZZ_ARCHIVES $<TARGET_FILE:sw_${area}>)
        list(APPEND SW_FUZZ_TARGETS sw_${area})
      endif()
    endforeach()
    get_property(SW_FUZZ_LIBS GLOBAL PROPERTY SW_PACKAGE_LDFLAGS)
    # A libFuzzer program: the entry and the sources under test built by clang with coverage and
    # sanitizers, the rest from the normal build's area libraries (the sources under test come
    # first, so the libraries' copies of them are not pulled in).
    function(sw_libfuzzer_target name entry)
      set(bin ${SW_FUZZ_OUT}/${name})
      add_custom_command(OUTPUT ${bin}
        COMMAND ${SW_CLANGXX} -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined
                -fno-sanitize-recover=undefined -I${CMAKE_SOURCE_DIR}
                ${entry} ${ARGN} ${SW_FUZZ_ARCHIVES} ${SW_FUZZ_LIBS} -lpthread -ldl -o ${bin}
        DEPENDS ${entry} ${ARGN} ${SW_FUZZ_TARGETS}
        COMMENT "Building the ${name} fuzz target with clang"
        VERBATIM)
      add_custom_target(${name} ALL DEPENDS ${bin})
    endfunction()

    sw_libfuzzer_target(fuzz_datafile ${SW_FUZZ_SRC}/datafile_fuzz.cpp ${SW_FUZZ_LOADER})
    add_test(NAME fuzz_datafile_libfuzzer
      COMMAND ${SW_FUZZ_OUT}/fuzz_datafile -max_total_time=20 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix=${SW_FUZZ_OUT}/ ${SW_FUZZ_WORK} ${SW_FUZZ_CORPUS} ${SW_FUZZ_SRC}/regressions)
    set_tests_properties(fuzz_datafile_libfuzzer PROPERTIES FIXTURES_REQUIRED datafile_corpus
      LABELS "data;fuzz" TIMEOUT 120)

    file(GLOB SW_FUZZ_VM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/vm/*.cpp)
    sw_libfuzzer_target(fuzz_vm ${SW_FUZZ_SRC}/vm_fuzz.cpp ${SW_FUZZ_VM_SOURCES}
      ${CMAKE_SOURCE_DIR}/tests/support/vm_assembler.cpp)
    add_test(NAME fuzz_vm_libfuzzer
      COMMAND ${SW_FUZZ_OUT}/fuzz_vm -max_total_time=10 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix=${SW_FUZZ_OUT}/vm_ ${SW_FUZZ_VM_WORK} ${SW_FUZZ_VM_CORPUS} ${SW_FUZZ_SRC}/vm_regressions)
    set_tests_properties(fuzz_vm_libfuzzer PROPERTIES FIXTURES_REQUIRED vm_corpus
      LABELS "vm;fuzz" TIMEOUT 120)
  else()
    message(STATUS "clang cannot build libFuzzer targets; the data-file fuzz run uses the replay driver")
  endif()
endif()
