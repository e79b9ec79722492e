# The texture load manager's reads and decodes call back from job workers.
set(SW_AREA_LABELS tsan)
