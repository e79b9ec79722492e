include(${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz.cmake)
