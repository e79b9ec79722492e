include(${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz.cmake)
include(${CMAKE_SOURCE_DIR}/tests/fuzz/ds_fuzz.cmake)
# The window test injects key and mouse input through the X server's test extension.
if(TARGET test_window_x11)
  pkg_check_modules(SW_XTEST REQUIRED IMPORTED_TARGET x11 xtst)
  target_link_libraries(test_window_x11 PRIVATE PkgConfig::SW_XTEST)
endif()
# The joystick back end's test drives SDL's virtual joysticks directly.
if(TARGET test_input)
  target_link_libraries(test_input PRIVATE PkgConfig::sdl2)
endif()
# The fuzz runs are among the longest tests and are defined last: a cost makes `ctest -j` start
# them first, so no job waits on one of them at the end of the run. (After its first run CTest
# orders by the times it measured.)
get_property(SW_DEFINED_TESTS DIRECTORY PROPERTY TESTS)
foreach(test ${SW_DEFINED_TESTS})
  if(test MATCHES "^fuzz_.*_(replay|libfuzzer)(_shard[0-9]+)?$")
    set_tests_properties(${test} PROPERTIES COST 30)
  endif()
endforeach()
# The extension tests load small shared objects of their own (tests/extensions/libraries) and
# play a clip the ffmpeg tool makes: a 64 x 48 picture of one colour, 10 frames a second for
# half a second, with a sine tone.
if(TARGET test_extensions)
  set(SW_TEST_LIBRARY_DIR ${CMAKE_BINARY_DIR}/test_libraries)
  foreach(lib shapes interface)
    add_library(ext_${lib} SHARED ${CMAKE_SOURCE_DIR}/tests/extensions/libraries/${lib}.cpp)
    target_include_directories(ext_${lib} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(ext_${lib} PRIVATE -fvisibility=hidden)
    set_target_properties(ext_${lib} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${SW_TEST_LIBRARY_DIR})
    add_dependencies(test_extensions ext_${lib})
  endforeach()
  find_program(SW_FFMPEG ffmpeg REQUIRED)
  set(SW_TEST_CLIP ${CMAKE_BINARY_DIR}/test_media/clip.mkv)
  add_custom_command(OUTPUT ${SW_TEST_CLIP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/test_media
    COMMAND ${SW_FFMPEG} -loglevel error -y -f lavfi -i color=c=0xC83C50:s=64x48:r=10:d=0.5
            -f lavfi -i sine=frequency=440:sample_rate=44100:duration=0.5
            -c:v mpeg4 -q:v 1 -pix_fmt yuv420p -c:a pcm_s16le -shortest ${SW_TEST_CLIP}
    COMMENT "Video test clip" VERBATIM)
  add_custom_target(test_clip DEPENDS ${SW_TEST_CLIP})
  add_dependencies(test_extensions test_clip)
  target_compile_definitions(test_extensions PRIVATE SW_TEST_LIBRARY_DIR="${SW_TEST_LIBRARY_DIR}"
    SW_TEST_CLIP="${SW_TEST_CLIP}")
endif()
