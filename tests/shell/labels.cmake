# The runner's process tests start the real program, several seconds each under a sanitizer.
set(SW_AREA_LONG_TESTS "StonewakeProcess[.].*" "StonewakeDebugServer[.].*" "StonewakeWordButtons[.].*")
