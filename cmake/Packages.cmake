# System libraries the runtime links. Each area lists the pkg-config modules it needs in
# cmake/deps/<area>.txt (one per line) and its Debian packages in scripts/packages/<area>.txt.
# cmake/pkgconfig holds files for libraries whose Debian package ships none (bzip2).
set(ENV{PKG_CONFIG_PATH} "$ENV{PKG_CONFIG_PATH}:${CMAKE_SOURCE_DIR}/cmake/pkgconfig")
file(GLOB SW_DEP_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/deps/*.txt)
set(SW_PKG_MODULES_LIST)
foreach(f ${SW_DEP_FILES})
  file(STRINGS ${f} mods REGEX "^[^#]")
  list(APPEND SW_PKG_MODULES_LIST ${mods})
endforeach()
list(REMOVE_DUPLICATES SW_PKG_MODULES_LIST)
foreach(mod ${SW_PKG_MODULES_LIST})
  string(STRIP "${mod}" mod)
  string(MAKE_C_IDENTIFIER ${mod} var)
  pkg_check_modules(${var} REQUIRED IMPORTED_TARGET ${mod})
  target_link_libraries(sw_runtime PUBLIC PkgConfig::${var})
endforeach()
