# HTTP workers run beside the main thread.
set(SW_AREA_LABELS tsan)
