include(${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz.cmake)
include(${CMAKE_SOURCE_DIR}/tests/fuzz/ds_fuzz.cmake)
# The joystick back end's test drives SDL's virtual joysticks directly.
if(TARGET test_input)
  target_link_libraries(test_input PRIVATE PkgConfig::sdl2)
endif()
