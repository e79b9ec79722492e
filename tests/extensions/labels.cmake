# Video sessions run on a thread of their own beside the main thread.
set(SW_AREA_LABELS tsan)
