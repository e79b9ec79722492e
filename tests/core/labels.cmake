# The core tests exercise the locks, pools and job workers from several threads.
set(SW_AREA_LABELS tsan)
# Over a hundred tests: four processes under SW_TEST_SHARDS.
set(SW_AREA_SHARDS 4)
