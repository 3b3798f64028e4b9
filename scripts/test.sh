#!/usr/bin/env bash
# Every test, each once where it tells something: the DSP tests natively as shipped (optimised,
# since the vector paths depend on it), every test under ASan+UBSan, the thread tests under
# TSan, the Windows build under Wine, and a short run of every fuzz target. A group that leaves
# cores idle runs beside the next build; its output follows when it ends.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"
bash scripts/setup.sh

logs="$root/build/test-logs"
mkdir -p "$logs"
passed=0; failed=0
tally() { if [[ "$1" -eq 0 ]]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi; }

# Groups run in the background: start_group NAME COMMAND...; finish_group NAME prints the
# group's output and counts it.
declare -A group_pids
start_group() {
  local name="$1"; shift
  ("$@") >"$logs/$name.log" 2>&1 &
  group_pids[$name]=$!
}
finish_group() {
  local name="$1" rc=0
  wait "${group_pids[$name]}" || rc=$?
  echo "=== $name"
  cat "$logs/$name.log"
  tally "$rc"
}
ctest_group() { ctest --output-on-failure -j "$jobs" "$@"; }

# One code format: every source as .clang-format lays it out.
echo "=== format"
if bash scripts/check_format.sh; then tally 0; else tally 1; fi

# Our own code builds without a warning (third-party code keeps its own flags).
werror=-DPLUGKIT_WERROR=ON

# The DSP tests optimised; the other native tests run under the sanitizers below. Page faults
# are counted only here, without the sanitizers: the realtime tests of the product and of the
# loaded AAX module run here too, for them.
realtime="product_realtime_tests aax_realtime_tests"
BUILD_TARGETS="dsp_tests $realtime" build_tree build/native $werror
start_group native ctest_group --test-dir build/native -R "^(dsp_tests|${realtime// /|})\$"

build_tree build/asan -DPLUGKIT_SANITIZE=ON $werror
finish_group native
sanitizers() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest_group --test-dir build/asan -LE display
}
# The macOS editor view under GNUstep opens windows (also the AAX host suite on the macOS-form
# bundle): it runs once the X server is up.
macos_view() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest_group --test-dir build/asan -L display
}
start_group sanitizers sanitizers

tsan_run() {
  local program="$1" filter="$2" options="${3:+:$3}"
  echo "--- $program $filter"
  TSAN_OPTIONS="halt_on_error=1$options" "build/tsan/tests/$program" --gtest_filter="$filter"
}
threads() {
  local rc=0
  tsan_run core_tests '*ThreadStress*' || rc=1
  tsan_run product_tests '*ThreadStress*' || rc=1
  # The AAX owner mutex and packet sender.
  tsan_run aax_tests '*OwnerMutex*:*ThreadStress*' || rc=1
  # The standalone host: transport across threads, MIDI start and stop, closing a running stream.
  tsan_run app_tests '*ThreadStress*:AppAudio.Clos*' || rc=1
  # The AAX wrapper: the master bypass written while the render call reads it.
  tsan_run aax_plugin_tests '*ThreadStress*' || rc=1
  # The loaded AAX module: rendering on the host's audio thread while its main thread automates.
  tsan_run aax_host_tests '*ThreadStress*' || rc=1
  tsan_run vst2_host_tests '*ThreadStress*' || rc=1 # host automation and typed values on two threads
  # The macOS run-loop timer stopped and deleted on another thread while it ticks (GNUstep's own
  # libraries are not instrumented: their reports are suppressed).
  HOME="$root/build/tsan/tests/macos_home" tsan_run macos_tests 'MacTimer*' "suppressions=$root/tests/macos/tsan.supp" || rc=1
  return $rc
}
BUILD_TARGETS="core_tests product_tests aax_tests aax_plugin_tests aax_host_tests app_tests vst2_host_tests macos_tests" build_tree build/tsan -DPLUGKIT_TSAN=ON $werror
finish_group sanitizers
start_group "threads (TSan)" threads

build_tree build/mingw -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" $werror
finish_group "threads (TSan)"
# Each display group runs on an X server of its own, started for it: what one group leaves on a
# display (Wine's windows, a server still closing) never reaches the next.
trap stop_xvfb EXIT
start_xvfb
start_group wine ctest_group --test-dir build/mingw

# The fuzz build compiles while the Windows tests run (they wait on Wine and the X server).
start_group "fuzz smoke" bash scripts/fuzz.sh "${FUZZ_SECONDS:-5}"
finish_group wine
stop_xvfb
start_xvfb
start_group "macOS view (ASan, Xvfb)" macos_view
finish_group "macOS view (ASan, Xvfb)"
stop_xvfb
finish_group "fuzz smoke"

echo "groups: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
