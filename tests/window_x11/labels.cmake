# The real SDL window on an Xvfb display: the X and SDL libraries' own allocations are not this
# project's, so the sanitizer build leaves this program out.
set(SW_AREA_LABELS nosan)
