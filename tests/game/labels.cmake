# Playing a whole round through the game driver runs for many seconds.
set(SW_AREA_LONG_TESTS "DodizeRoundTest[.]AFiringDodizeClearsRoundOneAndReachesTheShop")
