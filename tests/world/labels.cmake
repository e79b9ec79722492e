# Loading the data file with every word overwritten in turn runs for many seconds.
set(SW_AREA_LONG_TESTS "DamagedDataTest[.]EveryWordOverwrittenLoadsOrFailsCleanly")
# About three hundred tests: eight processes under SW_TEST_SHARDS.
set(SW_AREA_SHARDS 8)
