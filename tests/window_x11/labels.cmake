# The real SDL window on an Xvfb display: the X and SDL libraries' own allocations are not this
# project's, so the sanitizer build leaves this program out.
set(SW_AREA_LABELS nosan)
# Both test files include the X headers last, whose macros (None, Status, ...) would reach the
# includes of the file a unity unit puts after the first: this one is compiled alone.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/display_loss_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
