#!/usr/bin/env bash
# Builds and runs the benchmarks (Release, native). Extra arguments go to each program.
set -euo pipefail
source "$(dirname "$0")/common.sh"
build_tree build/bench -DCMAKE_BUILD_TYPE=Release -DPLUGKIT_BENCH=ON -DBUILD_TESTING=OFF
for prog in "$root"/build/bench/bench/bench_*; do
  [[ -x "$prog" ]] && "$prog" "$@"
done
