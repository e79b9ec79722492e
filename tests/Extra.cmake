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
