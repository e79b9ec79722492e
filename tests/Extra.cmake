include(${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz.cmake)
include(${CMAKE_SOURCE_DIR}/tests/fuzz/ds_fuzz.cmake)
# The window test injects key and mouse input through the X server's test extension.
if(TARGET test_window_x11)
  pkg_check_modules(SW_XTEST REQUIRED IMPORTED_TARGET x11 xtst)
  target_link_libraries(test_window_x11 PRIVATE PkgConfig::SW_XTEST)
endif()
