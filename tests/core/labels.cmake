# The core tests exercise the locks, pools and job workers from several threads.
set(SW_AREA_LABELS tsan)
