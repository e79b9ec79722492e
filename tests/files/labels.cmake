# Killing a saving child process over and over runs for many seconds.
set(SW_AREA_LONG_TESTS "FileAreas[.]KilledWhileSavingLeavesOldOrNewFile")
