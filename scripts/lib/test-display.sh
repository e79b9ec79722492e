# Sourced by scripts/test and scripts/run-check: the X display that the tests needing a window
# and the windowed run check use, in SW_TEST_DISPLAY. A display given there is used as it is;
# otherwise an Xvfb server of our own is started on a free display number (it reports the number
# itself) and ended, by its own pid, when the script exits. The caller's DISPLAY is never taken
# for it: run from a desktop terminal, the windows would come up on the user's screen, take the
# keyboard from what the user is doing and leave the focus nowhere as they close
# (SW_TEST_DISPLAY=$DISPLAY asks for that display on purpose). DISPLAY itself is left alone here:
# scripts/test gives the normal build's tests DISPLAY set to SW_TEST_DISPLAY (the desktop case),
# and scripts/run-check gives it to its windowed run only. The server does not reset when its last
# client leaves (-noreset): a reset refuses the next test's window while it lasts.
test_display_pid=""
test_display_stop() {
  if [ -n "$test_display_pid" ]; then
    kill "$test_display_pid" 2>/dev/null || true
    wait "$test_display_pid" 2>/dev/null || true
    test_display_pid=""
  fi
}
test_display_start() { # sets SW_TEST_DISPLAY, or leaves it empty and says why
  SW_TEST_DISPLAY=${SW_TEST_DISPLAY:-}
  if [ -n "$SW_TEST_DISPLAY" ]; then export SW_TEST_DISPLAY; return 0; fi
  if ! command -v Xvfb >/dev/null; then
    echo "(no Xvfb: the tests that need a window will skip, saying so; SW_TEST_DISPLAY names a display for them)"
    return 0
  fi
  local fifo number=""
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x720x24 3>"$fifo" >/dev/null 2>&1 &
  test_display_pid=$!
  # The server writes its display number once it listens; 20 s is plenty, even on a busy host.
  read -r -t 20 number <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "(Xvfb did not start: the tests that need a window will skip, saying so)"
    test_display_stop
    return 0
  fi
  SW_TEST_DISPLAY=":$number"
  export SW_TEST_DISPLAY
  echo "== a display of our own for the window: Xvfb $SW_TEST_DISPLAY (pid $test_display_pid) =="
}
