# Playing a whole round (or a whole run) through the game driver runs for many seconds.
set(SW_AREA_LONG_TESTS "DodizeRoundTest[.]AFiringDodizeClearsRoundOneAndReachesTheShop" "WholeRunTest[.].*")
# The game's tests are the most and the longest: they run in more processes.
set(SW_AREA_SHARDS 12)
