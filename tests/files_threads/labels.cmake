# The buffer table is filled from several threads at once.
set(SW_AREA_LABELS tsan)
