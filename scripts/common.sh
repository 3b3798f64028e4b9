# Shared by the scripts: configure and build one tree. Usage: build_tree DIR [cmake args...]
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${JOBS:-$(nproc)}"

build_tree() {
  local dir="$1"; shift
  cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$root/$dir" -j "$jobs" ${BUILD_TARGETS:+--target $BUILD_TARGETS}
}

# Starts a fresh Xvfb and points DISPLAY at it; stop_xvfb ends it. The server picks a free
# display number itself (-displayfd), so test commands running side by side never share one,
# and each call gives a display no earlier group has touched (a display left by Wine or GNUstep
# can still hold their windows and properties).
start_xvfb() {
  stop_xvfb
  local number_file
  number_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  # The number is written once the server accepts clients.
  while [[ ! -s "$number_file" ]]; do
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then
      echo "Xvfb did not start" >&2; rm -f "$number_file"; XVFB_PID=; return 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$(head -n 1 "$number_file")"
  rm -f "$number_file"
}
stop_xvfb() {
  if [[ -n "${XVFB_PID:-}" ]]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
    unset DISPLAY
  fi
}
