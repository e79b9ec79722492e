# The debugger thread serves the link while the main thread waits in a modal dialog.
set(SW_AREA_LABELS tsan)
