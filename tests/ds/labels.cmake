# The collector tests free proxies on the collector's thread too.
set(SW_AREA_LABELS tsan)
