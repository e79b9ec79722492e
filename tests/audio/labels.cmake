# The audio tests run the output devices' mixing threads (null output, SDL).
set(SW_AREA_LABELS tsan)
# Over a hundred tests: four processes under SW_TEST_SHARDS.
set(SW_AREA_SHARDS 4)
