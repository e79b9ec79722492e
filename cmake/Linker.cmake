# Links with lld, or else gold, when the compiler can use it: every test program, tool and the
# runner links the whole runtime statically, and the default linker takes two to three times as
# long. -DSW_LINKER=lld|gold|bfd picks one; -DSW_LINKER=default leaves the compiler's choice.
# SW_LINKER_FLAG is the option chosen (empty for the default), for links made outside CMake's
# own rules (the libFuzzer targets).
set(SW_LINKER "auto" CACHE STRING "Linker: auto (lld, else gold), lld, gold, bfd or default")
set(SW_LINKER_FLAG "")
if(SW_LINKER STREQUAL "auto")
  include(CheckLinkerFlag)
  foreach(ld lld gold)
    check_linker_flag(CXX -fuse-ld=${ld} SW_HAVE_LINKER_${ld})
    if(SW_HAVE_LINKER_${ld})
      set(SW_LINKER_FLAG -fuse-ld=${ld})
      break()
    endif()
  endforeach()
elseif(NOT SW_LINKER STREQUAL "default")
  set(SW_LINKER_FLAG -fuse-ld=${SW_LINKER})
endif()
if(SW_LINKER_FLAG)
  add_link_options(${SW_LINKER_FLAG})
endif()
