# Over a hundred tests: four processes under SW_TEST_SHARDS.
set(SW_AREA_SHARDS 4)
