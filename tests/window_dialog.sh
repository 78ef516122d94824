#!/usr/bin/env bash
# Runs the window dialog test on an X server of its own: SDL's X11 message box does not come up
# under xvfb-run's server here (its child process fails on an interrupted read), on a plain Xvfb
# it does. Usage: window_dialog.sh TEST_BINARY
set -euo pipefail
binary="$1"
displays="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1100x24 3>"$displays" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$displays"' EXIT
for _ in $(seq 100); do [ -s "$displays" ] && break; sleep 0.05; done
display=":$(head -1 "$displays")"
env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER DISPLAY="$display" ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
  "$binary" --gtest_filter='WindowEvents.ADialog*'
