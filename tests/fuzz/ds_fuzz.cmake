# Fuzzing of the data-structure text readers. A seed corpus is written by the runtime's own
# writers; the replay driver runs it with a fixed series of mutations in every build, and with
# clang's libFuzzer available a coverage-guided run goes on for a bounded time.
# tests/fuzz/ds_regressions keeps inputs that once failed.
set(SW_DS_FUZZ_CORPUS ${SW_FUZZ_OUT}/ds_corpus)
set(SW_DS_FUZZ_WORK ${SW_FUZZ_OUT}/ds_work)

add_executable(fuzz_ds_corpus ${SW_FUZZ_SRC}/ds_make_corpus.cpp)
target_link_libraries(fuzz_ds_corpus PRIVATE sw_runtime)
add_test(NAME fuzz_ds_corpus COMMAND fuzz_ds_corpus ${SW_DS_FUZZ_CORPUS} ${SW_DS_FUZZ_WORK})
set_tests_properties(fuzz_ds_corpus PROPERTIES FIXTURES_SETUP ds_text_corpus LABELS "ds;fuzz")

add_executable(fuzz_ds_replay ${SW_FUZZ_SRC}/ds_text_fuzz.cpp $<TARGET_OBJECTS:fuzz_replay_main>)
target_link_libraries(fuzz_ds_replay PRIVATE sw_runtime)
add_test(NAME fuzz_ds_replay COMMAND fuzz_ds_replay ${SW_DS_FUZZ_CORPUS} ${SW_FUZZ_SRC}/ds_regressions -runs=2000)
set_tests_properties(fuzz_ds_replay PROPERTIES FIXTURES_REQUIRED ds_text_corpus LABELS "ds;fuzz" TIMEOUT 300)

# The libFuzzer build (fuzz.cmake's rule): the data-structure sources and the entry built by
# clang, the rest of the runtime from the normal build's area libraries.
if(COMMAND sw_libfuzzer)
  file(GLOB SW_DS_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/ds/*.cpp)
  sw_libfuzzer(ds_text ${SW_FUZZ_SRC}/ds_text_fuzz.cpp "${SW_DS_FUZZ_SOURCES}" ${SW_DS_FUZZ_CORPUS}
               ${SW_DS_FUZZ_WORK} 15 "ds;fuzz" ${SW_FUZZ_SRC}/ds_regressions)
endif()

# The direct JSON reader against json-c, from the seeds in tests/fuzz/json_seeds: the replay
# driver in every build, libFuzzer for a bounded time where clang can build it.
add_executable(fuzz_json_replay ${SW_FUZZ_SRC}/json_fuzz.cpp $<TARGET_OBJECTS:fuzz_replay_main>)
target_link_libraries(fuzz_json_replay PRIVATE sw_runtime)
add_test(NAME fuzz_json_replay COMMAND fuzz_json_replay ${SW_FUZZ_SRC}/json_seeds -runs=3000)
set_tests_properties(fuzz_json_replay PROPERTIES LABELS "ds;fuzz" TIMEOUT 300)
if(COMMAND sw_libfuzzer)
  file(GLOB SW_JSON_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/ds/json/*.cpp)
  file(MAKE_DIRECTORY ${SW_FUZZ_OUT}/json_work)
  sw_libfuzzer(json ${SW_FUZZ_SRC}/json_fuzz.cpp "${SW_JSON_FUZZ_SOURCES}" ${SW_FUZZ_SRC}/json_seeds
               ${SW_FUZZ_OUT}/json_work 15 "ds;fuzz")
endif()
