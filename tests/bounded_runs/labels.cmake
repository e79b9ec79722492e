# The refusal sweeps run for some tens of seconds each: they start first, and under the
# sanitizers the program runs in as many processes as it has sweeps.
set(SW_AREA_LONG_TESTS "Part/RefusalSweepPart[.].*")
set(SW_AREA_SHARDS 13)
# Each test boots the game afresh, but what one leaves in the process (the tables, the collector's
# objects) the next meets: the whole program runs once more in one process, shuffled.
set(SW_AREA_WHOLE_RUN ON)
