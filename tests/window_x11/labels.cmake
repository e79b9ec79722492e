# The real SDL window on an Xvfb display: the X and SDL libraries' own allocations are not this
# project's, so the sanitizer build leaves this program out.
set(SW_AREA_LABELS nosan)
# The test files include the X headers last, whose macros (None, Status, ...) would reach the
# includes of the file a unity unit puts after the first: all but one are compiled alone.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/box_beside_held_locks_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_loss_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_reads_test.cpp ${CMAKE_CURRENT_LIST_DIR}/word_buttons_hover_test.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The word buttons' hover runs play the shop rooms in a window for many seconds.
set(SW_AREA_LONG_TESTS "WordButtonsHoverTest[.].*")
