# Fuzzing of the data-file loader. The seed corpus is written by the data-file writer; a
# stand-alone driver replays it with a fixed series of mutations in every build, and with clang's
# libFuzzer available a coverage-guided run goes on for a bounded time. tests/fuzz/regressions
# keeps inputs that once failed.
set(SW_FUZZ_SRC ${CMAKE_SOURCE_DIR}/tests/fuzz)
set(SW_FUZZ_OUT ${CMAKE_BINARY_DIR}/fuzz)
set(SW_FUZZ_CORPUS ${SW_FUZZ_OUT}/datafile_corpus)
set(SW_FUZZ_WORK ${SW_FUZZ_OUT}/datafile_work)
# Every replay driver's main, compiled once: it reads the inputs and mutates them, and uses no
# macro of the entry it drives. With it, the start every fuzz program shares (fuzz_process.cpp).
add_library(fuzz_replay_main OBJECT ${SW_FUZZ_SRC}/replay_main.cpp ${SW_FUZZ_SRC}/fuzz_process.cpp)
target_include_directories(fuzz_replay_main PRIVATE ${CMAKE_SOURCE_DIR})

if(TARGET sw_tools)
  add_executable(fuzz_datafile_corpus ${SW_FUZZ_SRC}/make_corpus.cpp)
  target_link_libraries(fuzz_datafile_corpus PRIVATE sw_tools)
  add_test(NAME fuzz_datafile_corpus COMMAND fuzz_datafile_corpus ${SW_FUZZ_CORPUS} ${SW_FUZZ_WORK})
  set_tests_properties(fuzz_datafile_corpus PROPERTIES FIXTURES_SETUP datafile_corpus LABELS "data;fuzz")

  add_executable(fuzz_datafile_replay ${SW_FUZZ_SRC}/datafile_fuzz.cpp $<TARGET_OBJECTS:fuzz_replay_main>)
  target_link_libraries(fuzz_datafile_replay PRIVATE sw_runtime)
  # The longest replay (two minutes under the address sanitizer) runs as three tests that share
  # its inputs out, so `ctest -j` spreads it over the cores.
  foreach(shard RANGE 2)
    add_test(NAME fuzz_datafile_replay_shard${shard} COMMAND fuzz_datafile_replay ${SW_FUZZ_CORPUS}
      ${SW_FUZZ_SRC}/regressions -runs=5000 -shard=${shard}/3)
    set_tests_properties(fuzz_datafile_replay_shard${shard} PROPERTIES FIXTURES_REQUIRED datafile_corpus
      LABELS "data;fuzz" TIMEOUT 300)
  endforeach()
endif()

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
    # The fuzzed sources are compiled by clang in units of up to eight files of one folder, each
    # unit once, and its object is shared by the targets that take the same files (the four
    # image decoders' targets share the decoders; the sprite folders' units serve both sprite
    # targets). Line tables are all the debug information a crash's stack trace needs.
    set(SW_FUZZ_FLAGS -std=c++20 -O1 -g1 -fsanitize=fuzzer,address,undefined
        -fno-sanitize-recover=undefined -I${CMAKE_SOURCE_DIR})
    if(SW_WERROR)
      list(APPEND SW_FUZZ_FLAGS -Werror)
    endif()
    function(sw_fuzz_object source tag out)
      # Named by its path in the source tree, or in the fuzz folder for a unit written there.
      string(FIND "${source}" "${SW_FUZZ_OUT}/" in_fuzz_folder)
      if(in_fuzz_folder EQUAL 0)
        file(RELATIVE_PATH rel ${SW_FUZZ_OUT} ${source})
      else()
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${source})
      endif()
      set(obj ${SW_FUZZ_OUT}/obj/${rel}${tag}.o)
      get_property(made GLOBAL PROPERTY SW_FUZZ_OBJECTS)
      if(NOT obj IN_LIST made)
        # Its folder is made here: Ninja makes an output's folder itself, Make does not.
        get_filename_component(obj_dir ${obj} DIRECTORY)
        file(MAKE_DIRECTORY ${obj_dir})
        add_custom_command(OUTPUT ${obj}
          COMMAND ${SW_CLANGXX} ${SW_FUZZ_FLAGS} ${ARGN} -MD -MF ${obj}.d -c ${source} -o ${obj}
          DEPENDS ${source} DEPFILE ${obj}.d
          COMMENT "Building ${rel} for the fuzz targets with clang" VERBATIM)
        set_property(GLOBAL APPEND PROPERTY SW_FUZZ_OBJECTS ${obj})
      endif()
      set(${out} ${obj} PARENT_SCOPE)
    endfunction()
    # The clang objects of `sources`: one unit (a file that includes them) per run of up to
    # eight sources of one folder, named by the files it holds, written only when they change.
    function(sw_fuzz_units sources out)
      set(objects)
      set(folders)
      foreach(src ${sources})
        get_filename_component(folder ${src} DIRECTORY)
        list(APPEND folders ${folder})
      endforeach()
      list(REMOVE_DUPLICATES folders)
      foreach(folder ${folders})
        set(files)
        foreach(src ${sources})
          get_filename_component(dir ${src} DIRECTORY)
          if(dir STREQUAL folder)
            list(APPEND files ${src})
          endif()
        endforeach()
        list(SORT files)
        list(LENGTH files count)
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${folder})
        set(first 0)
        while(first LESS count)
          list(SUBLIST files ${first} 8 unit_files)
          math(EXPR first "${first} + 8")
          string(SHA1 key "${unit_files}")
          string(SUBSTRING ${key} 0 12 key)
          set(unit ${SW_FUZZ_OUT}/units/${rel}/${key}.cpp)
          set(text "")
          foreach(src ${unit_files})
            string(APPEND text "#include \"${src}\"\n")
          endforeach()
          set(old "")
          if(EXISTS ${unit})
            file(READ ${unit} old)
          endif()
          if(NOT old STREQUAL text)
            file(WRITE ${unit} "${text}")
          endif()
          sw_fuzz_object(${unit} "" obj)
          list(APPEND objects ${obj})
        endwhile()
      endforeach()
      set(${out} ${objects} PARENT_SCOPE)
    endfunction()
    # A libFuzzer target: the entry and the area's own sources built by clang, the rest of the
    # runtime from the normal build's libraries; a CTest run of `seconds` over its seed corpus.
    # Further arguments are more input folders; after them, optionally, DEFINES (compile
    # definitions of the entry), OPTIONS (more libFuzzer options) and FIXTURE (the corpus
    # fixture, by default <name>_corpus).
    function(sw_libfuzzer name entry sources corpus work seconds labels)
      cmake_parse_arguments(PARSE_ARGV 7 F "" "FIXTURE" "DEFINES;OPTIONS")
      if(NOT F_FIXTURE)
        set(F_FIXTURE ${name}_corpus)
      endif()
      list(TRANSFORM F_DEFINES PREPEND -D)
      # The area library compiles these sources one by one even in a unity build, so that its
      # archive holds each as a member of its own, which the link then leaves out.
      set_source_files_properties(${sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      sw_fuzz_object(${entry} .${name} objects ${F_DEFINES})
      sw_fuzz_units("${sources}" units)
      sw_fuzz_object(${SW_FUZZ_SRC}/fuzz_process.cpp "" process)
      list(APPEND objects ${units} ${process})
      set(bin ${SW_FUZZ_OUT}/fuzz_${name})
      add_custom_command(OUTPUT ${bin}
        COMMAND ${SW_CLANGXX} -fsanitize=fuzzer,address,undefined ${SW_LINKER_FLAG}
                ${objects} ${SW_FUZZ_ARCHIVES} ${SW_FUZZ_LIBS} -lpthread -ldl -o ${bin}
        DEPENDS ${objects} ${SW_FUZZ_TARGETS}
        COMMENT "Linking the ${name} fuzz target with clang"
        VERBATIM)
      add_custom_target(fuzz_${name} ALL DEPENDS ${bin})
      # Each run starts from an empty work folder: libFuzzer first runs every input of its
      # folders, outside its time limit, so that finds kept from run to run would make each run
      # longer than the last, without end. (What crashed is kept by the artifact prefix.)
      add_test(NAME fuzz_${name}_libfuzzer
        COMMAND sh -c "rm -rf \"$0\" && mkdir -p \"$0\" && exec \"$@\"" ${work}
                ${bin} -max_total_time=${seconds} -timeout=10 -rss_limit_mb=2048 ${F_OPTIONS}
                -print_final_stats=1 -artifact_prefix=${SW_FUZZ_OUT}/${name}- ${work} ${corpus}
                ${F_UNPARSED_ARGUMENTS})
      set_tests_properties(fuzz_${name}_libfuzzer PROPERTIES FIXTURES_REQUIRED ${F_FIXTURE}
        LABELS "${labels}" TIMEOUT 120)
    endfunction()
    sw_libfuzzer(datafile ${SW_FUZZ_SRC}/datafile_fuzz.cpp "${SW_FUZZ_LOADER}" ${SW_FUZZ_CORPUS}
                 ${SW_FUZZ_WORK} 20 "data;fuzz" ${SW_FUZZ_SRC}/regressions)
  else()
    message(STATUS "clang cannot build libFuzzer targets; the data-file fuzz run uses the replay driver")
  endif()
endif()

# Fuzzing of the sound decoders and the audio group-file reader, the same way: a seed corpus
# from the sound-file maker, the replay driver in every build, libFuzzer for a bounded time
# where clang can build it.
set(SW_AUDIO_CORPUS ${SW_FUZZ_OUT}/audio_corpus)
set(SW_AUDIO_WORK ${SW_FUZZ_OUT}/audio_work)
if(TARGET sw_tools)
  add_executable(fuzz_audio_corpus ${SW_FUZZ_SRC}/make_audio_corpus.cpp)
  target_link_libraries(fuzz_audio_corpus PRIVATE sw_tools)
  add_test(NAME fuzz_audio_corpus COMMAND fuzz_audio_corpus ${SW_AUDIO_CORPUS} ${SW_AUDIO_WORK})
  set_tests_properties(fuzz_audio_corpus PROPERTIES FIXTURES_SETUP audio_corpus LABELS "audio;fuzz")

  add_executable(fuzz_audio_replay ${SW_FUZZ_SRC}/audio_fuzz.cpp $<TARGET_OBJECTS:fuzz_replay_main>)
  target_link_libraries(fuzz_audio_replay PRIVATE sw_runtime)
  add_test(NAME fuzz_audio_replay COMMAND fuzz_audio_replay ${SW_AUDIO_CORPUS} -runs=400)
  set_tests_properties(fuzz_audio_replay PROPERTIES FIXTURES_REQUIRED audio_corpus LABELS "audio;fuzz"
    TIMEOUT 300)
endif()
if(COMMAND sw_libfuzzer)
  file(GLOB SW_FUZZ_AUDIO CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/audio/core/*.cpp)
  sw_libfuzzer(audio ${SW_FUZZ_SRC}/audio_fuzz.cpp "${SW_FUZZ_AUDIO}" ${SW_AUDIO_CORPUS} ${SW_AUDIO_WORK}
               15 "audio;fuzz")
endif()

# Buffer loading and decompression, from the seeds in tests/fuzz/buffer_seeds: the replay driver
# with a fixed series of mutations in every build, libFuzzer for a bounded time where clang can
# build it.
add_executable(fuzz_buffer_replay ${SW_FUZZ_SRC}/buffer_fuzz.cpp $<TARGET_OBJECTS:fuzz_replay_main>)
target_link_libraries(fuzz_buffer_replay PRIVATE sw_runtime)
add_test(NAME fuzz_buffer_replay COMMAND fuzz_buffer_replay ${SW_FUZZ_SRC}/buffer_seeds -runs=400)
set_tests_properties(fuzz_buffer_replay PROPERTIES LABELS "files;fuzz" TIMEOUT 300)
if(COMMAND sw_libfuzzer)
  file(GLOB_RECURSE SW_FUZZ_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/files/*.cpp)
  file(MAKE_DIRECTORY ${SW_FUZZ_OUT}/buffer_work)
  sw_libfuzzer(buffer ${SW_FUZZ_SRC}/buffer_fuzz.cpp "${SW_FUZZ_FILES}" ${SW_FUZZ_SRC}/buffer_seeds
               ${SW_FUZZ_OUT}/buffer_work 15 "files;fuzz")
endif()

# Fuzzing of the image decoders, one target per decoder over a corpus the corpus maker writes:
# the replay driver in every build, libFuzzer for a bounded time where clang can build it.
set(SW_IMAGE_FORMATS png gif jpeg qoi)
set(SW_IMAGE_CORPUS ${SW_FUZZ_OUT}/image_corpus)
add_executable(fuzz_image_corpus ${SW_FUZZ_SRC}/make_image_corpus.cpp
  ${CMAKE_SOURCE_DIR}/tests/images/image_files.cpp)
target_link_libraries(fuzz_image_corpus PRIVATE sw_runtime)
add_test(NAME fuzz_image_corpus COMMAND fuzz_image_corpus ${SW_IMAGE_CORPUS})
set_tests_properties(fuzz_image_corpus PROPERTIES FIXTURES_SETUP image_corpus LABELS "graphics;fuzz")
file(GLOB SW_FUZZ_DECODERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/graphics/images/*.cpp)
foreach(fmt ${SW_IMAGE_FORMATS})
  string(TOUPPER ${fmt} FMT)
  add_executable(fuzz_${fmt}_replay ${SW_FUZZ_SRC}/image_fuzz.cpp $<TARGET_OBJECTS:fuzz_replay_main>)
  target_compile_definitions(fuzz_${fmt}_replay PRIVATE SW_FUZZ_${FMT}=1)
  target_link_libraries(fuzz_${fmt}_replay PRIVATE sw_runtime)
  # tests/fuzz/image_regressions/<format> keeps inputs that once failed.
  set(regressions)
  if(EXISTS ${SW_FUZZ_SRC}/image_regressions/${fmt})
    set(regressions ${SW_FUZZ_SRC}/image_regressions/${fmt})
  endif()
  add_test(NAME fuzz_${fmt}_replay COMMAND fuzz_${fmt}_replay ${SW_IMAGE_CORPUS}/${fmt} ${regressions} -runs=2000)
  set_tests_properties(fuzz_${fmt}_replay PROPERTIES FIXTURES_REQUIRED image_corpus
    LABELS "graphics;fuzz" TIMEOUT 300)
  if(COMMAND sw_libfuzzer)
    file(MAKE_DIRECTORY ${SW_FUZZ_OUT}/${fmt}_work)
    sw_libfuzzer(${fmt} ${SW_FUZZ_SRC}/image_fuzz.cpp "${SW_FUZZ_DECODERS}" ${SW_IMAGE_CORPUS}/${fmt}
                 ${SW_FUZZ_OUT}/${fmt}_work 8 "graphics;fuzz" ${regressions}
                 DEFINES SW_FUZZ_${FMT}=1 OPTIONS -malloc_limit_mb=1100 FIXTURE image_corpus)
  endif()
endforeach()
# Fuzzing of the bytecode interpreter: seeds assembled by the test assembler, replayed with
# mutations in every build, libFuzzer for a bounded time where clang can build it.
# tests/fuzz/vm_regressions keeps inputs that once failed.
set(SW_FUZZ_VM_CORPUS ${SW_FUZZ_OUT}/vm_corpus)
set(SW_FUZZ_VM_WORK ${SW_FUZZ_OUT}/vm_work)
# The test assembler, compiled once for the programs here that assemble their seeds with it.
add_library(fuzz_vm_assembler OBJECT ${CMAKE_SOURCE_DIR}/tests/support/vm_assembler.cpp)
target_link_libraries(fuzz_vm_assembler PRIVATE sw_runtime)
add_executable(fuzz_vm_corpus ${SW_FUZZ_SRC}/make_vm_corpus.cpp $<TARGET_OBJECTS:fuzz_vm_assembler>)
target_link_libraries(fuzz_vm_corpus PRIVATE sw_runtime)
add_test(NAME fuzz_vm_corpus COMMAND fuzz_vm_corpus ${SW_FUZZ_VM_CORPUS} ${SW_FUZZ_VM_WORK})
set_tests_properties(fuzz_vm_corpus PROPERTIES FIXTURES_SETUP vm_corpus LABELS "vm;fuzz")
add_executable(fuzz_vm_replay ${SW_FUZZ_SRC}/vm_fuzz.cpp $<TARGET_OBJECTS:fuzz_replay_main>
  $<TARGET_OBJECTS:fuzz_vm_assembler>)
target_link_libraries(fuzz_vm_replay PRIVATE sw_runtime)
add_test(NAME fuzz_vm_replay COMMAND fuzz_vm_replay ${SW_FUZZ_VM_CORPUS} ${SW_FUZZ_SRC}/vm_regressions -runs=300)
set_tests_properties(fuzz_vm_replay PROPERTIES FIXTURES_REQUIRED vm_corpus LABELS "vm;fuzz" TIMEOUT 300)
if(COMMAND sw_libfuzzer)
  file(GLOB SW_FUZZ_VM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/vm/*.cpp)
  sw_libfuzzer(vm ${SW_FUZZ_SRC}/vm_fuzz.cpp "${SW_FUZZ_VM_SOURCES};${CMAKE_SOURCE_DIR}/tests/support/vm_assembler.cpp"
               ${SW_FUZZ_VM_CORPUS} ${SW_FUZZ_VM_WORK} 10 "vm;fuzz" ${SW_FUZZ_SRC}/vm_regressions)
endif()

# Bounded evaluation (a debugger's watch) with the allocation to refuse picked by the input:
# seeds assembled by the test assembler, replayed with mutations in every build, libFuzzer for a
# bounded time where clang can build it. tests/fuzz/bounded_regressions keeps inputs that once
# failed.
set(SW_FUZZ_BOUNDED_CORPUS ${SW_FUZZ_OUT}/bounded_corpus)
set(SW_FUZZ_BOUNDED_WORK ${SW_FUZZ_OUT}/bounded_work)
set(SW_FUZZ_BOUNDED_REGRESSIONS ${SW_FUZZ_SRC}/bounded_regressions)
add_executable(fuzz_bounded_corpus ${SW_FUZZ_SRC}/make_bounded_corpus.cpp $<TARGET_OBJECTS:fuzz_vm_assembler>)
target_link_libraries(fuzz_bounded_corpus PRIVATE sw_runtime)
add_test(NAME fuzz_bounded_corpus COMMAND fuzz_bounded_corpus ${SW_FUZZ_BOUNDED_CORPUS} ${SW_FUZZ_BOUNDED_WORK})
set_tests_properties(fuzz_bounded_corpus PROPERTIES FIXTURES_SETUP bounded_corpus LABELS "vm;fuzz")
add_executable(fuzz_bounded_replay ${SW_FUZZ_SRC}/bounded_fuzz.cpp $<TARGET_OBJECTS:fuzz_replay_main>
  $<TARGET_OBJECTS:fuzz_vm_assembler>)
target_link_libraries(fuzz_bounded_replay PRIVATE sw_runtime)
add_test(NAME fuzz_bounded_replay COMMAND fuzz_bounded_replay ${SW_FUZZ_BOUNDED_CORPUS} ${SW_FUZZ_BOUNDED_REGRESSIONS}
  -runs=300)
set_tests_properties(fuzz_bounded_replay PROPERTIES FIXTURES_REQUIRED bounded_corpus LABELS "vm;fuzz" TIMEOUT 300)
if(COMMAND sw_libfuzzer)
  sw_libfuzzer(bounded ${SW_FUZZ_SRC}/bounded_fuzz.cpp
               "${SW_FUZZ_VM_SOURCES};${CMAKE_SOURCE_DIR}/tests/support/vm_assembler.cpp" ${SW_FUZZ_BOUNDED_CORPUS}
               ${SW_FUZZ_BOUNDED_WORK} 10 "vm;fuzz" ${SW_FUZZ_BOUNDED_REGRESSIONS})
endif()

# Fuzzing of what network peers send: WebSocket frames and the upgrade, the packet framing, and
# the rollback peer back end's datagrams, one target each from tests/fuzz/net_fuzz.cpp over the
# seeds in tests/fuzz/net_seeds/<reader>: the replay driver in every build, libFuzzer for a
# bounded time where clang can build it. tests/fuzz/net_regressions/<reader> keeps inputs that
# once failed.
set(SW_NET_FUZZ_websocket ${CMAKE_SOURCE_DIR}/runtime/net/websocket/websocket_frames.cpp
    ${CMAKE_SOURCE_DIR}/runtime/net/websocket/websocket_upgrade.cpp)
set(SW_NET_FUZZ_framing ${CMAKE_SOURCE_DIR}/runtime/net/sockets/packet_framing.cpp)
set(SW_NET_FUZZ_rollback ${CMAKE_SOURCE_DIR}/runtime/rollback/peer_backend.cpp
    ${CMAKE_SOURCE_DIR}/runtime/rollback/session.cpp)
foreach(reader websocket framing rollback)
  string(TOUPPER ${reader} READER)
  add_executable(fuzz_${reader}_replay ${SW_FUZZ_SRC}/net_fuzz.cpp $<TARGET_OBJECTS:fuzz_replay_main>)
  target_compile_definitions(fuzz_${reader}_replay PRIVATE SW_FUZZ_${READER}=1)
  target_link_libraries(fuzz_${reader}_replay PRIVATE sw_runtime)
  set(regressions)
  if(EXISTS ${SW_FUZZ_SRC}/net_regressions/${reader})
    set(regressions ${SW_FUZZ_SRC}/net_regressions/${reader})
  endif()
  add_test(NAME fuzz_${reader}_replay COMMAND fuzz_${reader}_replay ${SW_FUZZ_SRC}/net_seeds/${reader}
    ${regressions} -runs=300)
  set_tests_properties(fuzz_${reader}_replay PROPERTIES LABELS "net;fuzz" TIMEOUT 300)
  if(COMMAND sw_libfuzzer)
    file(MAKE_DIRECTORY ${SW_FUZZ_OUT}/${reader}_work)
    sw_libfuzzer(${reader} ${SW_FUZZ_SRC}/net_fuzz.cpp "${SW_NET_FUZZ_${reader}}" ${SW_FUZZ_SRC}/net_seeds/${reader}
                 ${SW_FUZZ_OUT}/${reader}_work 10 "net;fuzz" ${regressions} DEFINES SW_FUZZ_${READER}=1)
  endif()
endforeach()

# Zip archives opened from memory, from the seeds in tests/fuzz/zip_seeds (inputs that once
# failed are kept among them): the replay driver in every build, libFuzzer for a bounded time
# where clang can build it.
add_executable(fuzz_zip_replay ${SW_FUZZ_SRC}/zip_fuzz.cpp $<TARGET_OBJECTS:fuzz_replay_main>)
target_link_libraries(fuzz_zip_replay PRIVATE sw_runtime)
add_test(NAME fuzz_zip_replay COMMAND fuzz_zip_replay ${SW_FUZZ_SRC}/zip_seeds -runs=400)
set_tests_properties(fuzz_zip_replay PROPERTIES LABELS "files;fuzz" TIMEOUT 300)
if(COMMAND sw_libfuzzer)
  file(MAKE_DIRECTORY ${SW_FUZZ_OUT}/zip_work)
  sw_libfuzzer(zip ${SW_FUZZ_SRC}/zip_fuzz.cpp "${SW_FUZZ_FILES}" ${SW_FUZZ_SRC}/zip_seeds
               ${SW_FUZZ_OUT}/zip_work 5 "files;fuzz")
endif()

# Vector sprite data: seeds from the vector writer, replayed with mutations in every build,
# libFuzzer for a bounded time where clang can build it. tests/fuzz/vector_regressions keeps
# inputs that once failed.
if(TARGET sw_tools)
  set(SW_VECTOR_CORPUS ${SW_FUZZ_OUT}/vector_corpus)
  add_executable(fuzz_vector_corpus ${SW_FUZZ_SRC}/make_vector_corpus.cpp)
  target_link_libraries(fuzz_vector_corpus PRIVATE sw_tools)
  add_test(NAME fuzz_vector_corpus COMMAND fuzz_vector_corpus ${SW_VECTOR_CORPUS})
  set_tests_properties(fuzz_vector_corpus PROPERTIES FIXTURES_SETUP vector_corpus LABELS "sprites;fuzz")
  add_executable(fuzz_vector_replay ${SW_FUZZ_SRC}/vector_fuzz.cpp $<TARGET_OBJECTS:fuzz_replay_main>)
  target_link_libraries(fuzz_vector_replay PRIVATE sw_runtime)
  add_test(NAME fuzz_vector_replay COMMAND fuzz_vector_replay ${SW_VECTOR_CORPUS}
           ${SW_FUZZ_SRC}/vector_regressions -runs=400)
  set_tests_properties(fuzz_vector_replay PROPERTIES FIXTURES_REQUIRED vector_corpus LABELS "sprites;fuzz"
    TIMEOUT 300)
  if(COMMAND sw_libfuzzer)
    file(GLOB SW_FUZZ_VECTOR CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/sprites/vector/*.cpp)
    file(MAKE_DIRECTORY ${SW_FUZZ_OUT}/vector_work)
    sw_libfuzzer(vector ${SW_FUZZ_SRC}/vector_fuzz.cpp "${SW_FUZZ_VECTOR}" ${SW_VECTOR_CORPUS}
                 ${SW_FUZZ_OUT}/vector_work 5 "sprites;fuzz" ${SW_FUZZ_SRC}/vector_regressions)
  endif()
endif()

# Sequences and curves: data files with SEQN and ACRV chunks from the writer, loaded and then
# played and sampled (the data-file entry built with SW_FUZZ_SEQUENCES): the replay driver in
# every build, libFuzzer for a bounded time where clang can build it.
# tests/fuzz/sequence_regressions keeps inputs that once failed.
if(TARGET sw_tools)
  set(SW_SEQUENCE_CORPUS ${SW_FUZZ_OUT}/sequence_corpus)
  add_executable(fuzz_sequence_corpus ${SW_FUZZ_SRC}/make_sequence_corpus.cpp)
  target_link_libraries(fuzz_sequence_corpus PRIVATE sw_tools)
  add_test(NAME fuzz_sequence_corpus COMMAND fuzz_sequence_corpus ${SW_SEQUENCE_CORPUS} ${SW_FUZZ_OUT}/sequence_work)
  set_tests_properties(fuzz_sequence_corpus PROPERTIES FIXTURES_SETUP sequence_corpus LABELS "sequences;fuzz")
  add_executable(fuzz_sequence_replay ${SW_FUZZ_SRC}/datafile_fuzz.cpp $<TARGET_OBJECTS:fuzz_replay_main>)
  target_compile_definitions(fuzz_sequence_replay PRIVATE SW_FUZZ_SEQUENCES=1)
  target_link_libraries(fuzz_sequence_replay PRIVATE sw_runtime)
  add_test(NAME fuzz_sequence_replay COMMAND fuzz_sequence_replay ${SW_SEQUENCE_CORPUS}
           ${SW_FUZZ_SRC}/sequence_regressions -runs=300)
  set_tests_properties(fuzz_sequence_replay PROPERTIES FIXTURES_REQUIRED sequence_corpus
    LABELS "sequences;fuzz" TIMEOUT 300)
  if(COMMAND sw_libfuzzer)
    file(GLOB_RECURSE SW_FUZZ_SEQUENCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/sequences/*.cpp)
    sw_libfuzzer(sequence ${SW_FUZZ_SRC}/datafile_fuzz.cpp "${SW_FUZZ_SEQUENCES}" ${SW_SEQUENCE_CORPUS}
                 ${SW_FUZZ_OUT}/sequence_work 5 "sequences;fuzz" ${SW_FUZZ_SRC}/sequence_regressions
                 DEFINES SW_FUZZ_SEQUENCES=1)
  endif()
endif()

# Physics values as the data file and scripts give them, from the seeds in
# tests/fuzz/physics_seeds (inputs that once failed are kept among them): the replay driver in
# every build, libFuzzer for a bounded time where clang can build it.
add_executable(fuzz_physics_replay ${SW_FUZZ_SRC}/physics_fuzz.cpp $<TARGET_OBJECTS:fuzz_replay_main>)
target_link_libraries(fuzz_physics_replay PRIVATE sw_runtime)
add_test(NAME fuzz_physics_replay COMMAND fuzz_physics_replay ${SW_FUZZ_SRC}/physics_seeds -runs=400)
set_tests_properties(fuzz_physics_replay PROPERTIES LABELS "physics;fuzz" TIMEOUT 300)
if(COMMAND sw_libfuzzer)
  file(GLOB SW_FUZZ_PHYSICS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/physics/*.cpp)
  file(MAKE_DIRECTORY ${SW_FUZZ_OUT}/physics_work)
  sw_libfuzzer(physics ${SW_FUZZ_SRC}/physics_fuzz.cpp "${SW_FUZZ_PHYSICS}" ${SW_FUZZ_SRC}/physics_seeds
               ${SW_FUZZ_OUT}/physics_work 5 "physics;fuzz")
endif()

# Saved state read back (secure map records, the saved camera table), from the seeds in
# tests/fuzz/save_seeds (inputs that once failed are kept among them): the replay driver in every
# build, libFuzzer for a bounded time where clang can build it.
add_executable(fuzz_save_replay ${SW_FUZZ_SRC}/save_fuzz.cpp $<TARGET_OBJECTS:fuzz_replay_main>)
target_link_libraries(fuzz_save_replay PRIVATE sw_runtime)
add_test(NAME fuzz_save_replay COMMAND fuzz_save_replay ${SW_FUZZ_SRC}/save_seeds -runs=400)
set_tests_properties(fuzz_save_replay PROPERTIES LABELS "ds;rooms;fuzz" TIMEOUT 300)
if(COMMAND sw_libfuzzer)
  file(GLOB SW_FUZZ_SAVES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/ds/*.cpp
       ${CMAKE_SOURCE_DIR}/runtime/world/cameras/*.cpp)
  file(MAKE_DIRECTORY ${SW_FUZZ_OUT}/save_work)
  sw_libfuzzer(save ${SW_FUZZ_SRC}/save_fuzz.cpp "${SW_FUZZ_SAVES}" ${SW_FUZZ_SRC}/save_seeds
               ${SW_FUZZ_OUT}/save_work 5 "ds;rooms;fuzz")
endif()

# Skeleton and vector sprites inside data files, read through the data-file entry: seeds from
# the sprite writer, the replay driver in every build, libFuzzer for a bounded time where clang
# can build it. tests/fuzz/skeleton_regressions keeps inputs that once failed.
if(TARGET sw_tools)
  set(SW_SKELETON_CORPUS ${SW_FUZZ_OUT}/skeleton_corpus)
  add_executable(fuzz_skeleton_corpus ${SW_FUZZ_SRC}/make_skeleton_corpus.cpp)
  target_link_libraries(fuzz_skeleton_corpus PRIVATE sw_tools sw_runtime)
  add_test(NAME fuzz_skeleton_corpus COMMAND fuzz_skeleton_corpus ${SW_SKELETON_CORPUS} ${SW_FUZZ_OUT}/skeleton_work)
  set_tests_properties(fuzz_skeleton_corpus PROPERTIES FIXTURES_SETUP skeleton_corpus LABELS "sprites;fuzz")
  add_executable(fuzz_skeleton_replay ${SW_FUZZ_SRC}/datafile_fuzz.cpp $<TARGET_OBJECTS:fuzz_replay_main>)
  target_link_libraries(fuzz_skeleton_replay PRIVATE sw_runtime)
  # (no input has failed yet: the folder is passed once it exists)
  set(SW_SKELETON_REGRESSIONS)
  if(EXISTS ${SW_FUZZ_SRC}/skeleton_regressions)
    set(SW_SKELETON_REGRESSIONS ${SW_FUZZ_SRC}/skeleton_regressions)
  endif()
  add_test(NAME fuzz_skeleton_replay COMMAND fuzz_skeleton_replay ${SW_SKELETON_CORPUS}
           ${SW_SKELETON_REGRESSIONS} -runs=300)
  set_tests_properties(fuzz_skeleton_replay PROPERTIES FIXTURES_REQUIRED skeleton_corpus
    LABELS "sprites;fuzz" TIMEOUT 300)
  if(COMMAND sw_libfuzzer)
    file(GLOB_RECURSE SW_FUZZ_SPRITES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/sprites/*.cpp)
    sw_libfuzzer(skeleton ${SW_FUZZ_SRC}/datafile_fuzz.cpp "${SW_FUZZ_SPRITES}" ${SW_SKELETON_CORPUS}
                 ${SW_FUZZ_OUT}/skeleton_work 5 "sprites;fuzz" ${SW_SKELETON_REGRESSIONS})
  endif()
endif()

# The debugger link: a client's byte stream through the packet reader and the commands after the
# handshake (watches, conditions, breakpoints, writes, queries), over seeds the corpus maker
# writes: the replay driver in every build, libFuzzer for a bounded time where clang can build
# it. tests/fuzz/debug_regressions keeps inputs that once failed.
set(SW_FUZZ_DEBUG_CORPUS ${SW_FUZZ_OUT}/debug_corpus)
set(SW_FUZZ_DEBUG_WORK ${SW_FUZZ_OUT}/debug_work)
set(SW_FUZZ_DEBUG_REGRESSIONS ${SW_FUZZ_SRC}/debug_regressions)
add_executable(fuzz_debug_corpus ${SW_FUZZ_SRC}/make_debug_corpus.cpp $<TARGET_OBJECTS:fuzz_vm_assembler>)
target_link_libraries(fuzz_debug_corpus PRIVATE sw_runtime)
add_test(NAME fuzz_debug_corpus COMMAND fuzz_debug_corpus ${SW_FUZZ_DEBUG_CORPUS} ${SW_FUZZ_DEBUG_WORK})
set_tests_properties(fuzz_debug_corpus PROPERTIES FIXTURES_SETUP debug_corpus LABELS "debug;fuzz")
add_executable(fuzz_debug_replay ${SW_FUZZ_SRC}/debug_fuzz.cpp $<TARGET_OBJECTS:fuzz_replay_main>
  $<TARGET_OBJECTS:fuzz_vm_assembler>)
target_link_libraries(fuzz_debug_replay PRIVATE sw_runtime)
add_test(NAME fuzz_debug_replay COMMAND fuzz_debug_replay ${SW_FUZZ_DEBUG_CORPUS} ${SW_FUZZ_DEBUG_REGRESSIONS} -runs=300)
set_tests_properties(fuzz_debug_replay PROPERTIES FIXTURES_REQUIRED debug_corpus LABELS "debug;fuzz" TIMEOUT 300)
if(COMMAND sw_libfuzzer)
  file(GLOB SW_FUZZ_DEBUG_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/debug/*.cpp)
  sw_libfuzzer(debug ${SW_FUZZ_SRC}/debug_fuzz.cpp "${SW_FUZZ_DEBUG_SOURCES};${CMAKE_SOURCE_DIR}/tests/support/vm_assembler.cpp"
               ${SW_FUZZ_DEBUG_CORPUS} ${SW_FUZZ_DEBUG_WORK} 10 "debug;fuzz" ${SW_FUZZ_DEBUG_REGRESSIONS})
endif()
