# The two-runner test plays 300 lockstep frames over a link delayed 50 ms each way: several seconds.
set(SW_AREA_LONG_TESTS "RollbackRunners[.].*")
