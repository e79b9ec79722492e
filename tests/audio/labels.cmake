# The audio tests run the output devices' mixing threads (null output, SDL).
set(SW_AREA_LABELS tsan)
