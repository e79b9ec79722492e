# Fuzzing of the data-structure text readers. A seed corpus is written by the runtime's own
# writers; the replay driver runs it with a fixed series of mutations in every build, and with
# clang's libFuzzer available a coverage-guided run goes on for a bounded time.
# tests/fuzz/ds_regressions keeps inputs that once failed.
set(SW_DS_FUZZ_CORPUS ${SW_FUZZ_OUT}/ds_corpus)
set(SW_DS_FUZZ_WORK ${SW_FUZZ_OUT}/ds_work)

add_executable(fuzz_ds_corpus ${SW_FUZZ_SRC}/ds_make_corpus.cpp)
target_link_libraries(fuzz_ds_corpus PRIVATE sw_runtime)
add_test(NAME fuzz_ds_corpus COMMAND fuzz_ds_corpus ${SW_DS_FUZZ_CORPUS} ${SW_DS_FUZZ_WORK})
set_tests_properties(fuzz_ds_corpus PROPERTIES FIXTURES_SETUP ds_corpus LABELS "ds;fuzz")

add_executable(fuzz_ds_replay ${SW_FUZZ_SRC}/ds_text_fuzz.cpp ${SW_FUZZ_SRC}/replay_main.cpp)
target_link_libraries(fuzz_ds_replay PRIVATE sw_runtime)
add_test(NAME fuzz_ds_replay COMMAND fuzz_ds_replay ${SW_DS_FUZZ_CORPUS} ${SW_FUZZ_SRC}/ds_regressions -runs=2000)
set_tests_properties(fuzz_ds_replay PROPERTIES FIXTURES_REQUIRED ds_corpus LABELS "ds;fuzz" TIMEOUT 300)

# The libFuzzer build: the data-structure sources and the entry built by clang with coverage
# and sanitizers, the rest of the runtime linked from the normal build's area libraries
# (fuzz.cmake; the clang-built objects come first, so the ds library's copies are not pulled in).
if(SW_CLANGXX AND NOT SANITIZE AND probe_rc EQUAL 0)
  file(GLOB SW_DS_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/ds/*.cpp)
  set(ds_fuzz_bin ${SW_FUZZ_OUT}/fuzz_ds_text)
  sw_libfuzzer_target(fuzz_ds_text "data-structure text" ${SW_FUZZ_SRC}/ds_text_fuzz.cpp
                      ${SW_DS_FUZZ_SOURCES})
  add_test(NAME fuzz_ds_text_libfuzzer
    COMMAND ${ds_fuzz_bin} -max_total_time=15 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
            -artifact_prefix=${SW_FUZZ_OUT}/ds- ${SW_DS_FUZZ_WORK} ${SW_DS_FUZZ_CORPUS}
            ${SW_FUZZ_SRC}/ds_regressions)
  set_tests_properties(fuzz_ds_text_libfuzzer PROPERTIES FIXTURES_REQUIRED ds_corpus LABELS "ds;fuzz" TIMEOUT 120)
endif()
