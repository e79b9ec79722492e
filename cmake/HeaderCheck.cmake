# Every header compiled alone, once (-DSW_CHECK_HEADERS=ON): a unity build of the libraries
# compiles many sources as one, so a header that leans on an include some earlier file made
# would go unseen. Each header gets a one-line source of its own, compiled in its area's include
# view with the packages its area links, so a header that reaches up a floor fails here too.
# Only syntax matters: no optimisation, no debug information, nothing links the objects.
#
#   sw_check_headers(<name> <view> <library> <folder>...)
# compiles every *.h under the folders (below the source tree) as target check_headers_<name>,
# in include view <view>, with the compile definitions and linked packages of <library>.
function(sw_check_headers name view library)
  set(headers "")
  foreach(folder ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/*.h)
    list(APPEND headers ${found})
  endforeach()
  if(NOT headers)
    return()
  endif()
  set(srcs "")
  foreach(header ${headers})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${header})
    set(src ${CMAKE_BINARY_DIR}/header_check/${rel}.cpp)
    # Written only when it changes, so a new configure recompiles nothing.
    file(CONFIGURE OUTPUT ${src} CONTENT "#include \"${rel}\"\n")
    list(APPEND srcs ${src})
  endforeach()
  set(target check_headers_${name})
  add_library(${target} OBJECT ${srcs})
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  target_include_directories(${target} PRIVATE ${view})
  target_compile_options(${target} PRIVATE -O0 -g0)
  get_target_property(type ${library} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(links ${library} LINK_LIBRARIES)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
  endif()
  if(links)
    target_link_libraries(${target} PRIVATE ${links})
  endif()
  set_property(GLOBAL APPEND PROPERTY SW_HEADER_CHECKS ${target})
endfunction()
