# The refusal sweeps run for some tens of seconds each: they start first, and under the
# sanitizers the program runs in as many processes as it has sweeps.
set(SW_AREA_LONG_TESTS "Part/RefusalSweepPart[.].*")
set(SW_AREA_SHARDS 13)
# Their own code (the sweeps' walks over the tables) does most of their work: it is optimised.
set(SW_AREA_OPTIMISED ON)
