#!/usr/bin/env bash
# Every test: native, native under ASan+UBSan, the thread tests under TSan,
# the Windows build under Wine, and a short run of every fuzz target.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"
bash scripts/setup.sh

passed=0; failed=0
run_ctest() {
  local name="$1"; shift
  echo "=== $name"
  if ctest --output-on-failure -j "$jobs" "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}

build_tree build/native
run_ctest native --test-dir build/native

build_tree build/asan -DPLUGKIT_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest sanitizers --test-dir build/asan

BUILD_TARGETS="core_tests product_tests" build_tree build/tsan -DPLUGKIT_TSAN=ON
echo "=== threads (TSan)"
if TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/core_tests --gtest_filter='*ThreadStress*'; then
  passed=$((passed + 1)); else failed=$((failed + 1)); fi
if TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/product_tests --gtest_filter='*ThreadStress*'; then
  passed=$((passed + 1)); else failed=$((failed + 1)); fi
BUILD_TARGETS=aax_tests build_tree build/tsan -DPLUGKIT_TSAN=ON
echo "=== AAX owner mutex and packet sender (TSan)"
if TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/aax_tests --gtest_filter='*OwnerMutex*:*ThreadStress*'; then
  passed=$((passed + 1)); else failed=$((failed + 1)); fi

build_tree build/mingw -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake"
start_xvfb
trap stop_xvfb EXIT
run_ctest wine --test-dir build/mingw
stop_xvfb

echo "=== fuzz smoke"
if bash scripts/fuzz.sh "${FUZZ_SECONDS:-5}"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

echo "groups: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
