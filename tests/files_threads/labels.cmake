# The buffer table is filled from several threads at once.
set(SW_AREA_LABELS tsan)
# A save-area folder swapped for a link on a thread of its own while the file builtins run
# 5,000 tries each: several seconds.
set(SW_AREA_LONG_TESTS "Walks/SaveAreaSwap[.].*")
