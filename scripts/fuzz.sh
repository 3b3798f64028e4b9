#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given seconds
# (default 60) from the seed corpus that the seed generator writes.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bash "$root/scripts/setup.sh"
seconds="${1:-60}"
BUILD_TARGETS=fuzz_programs build_tree build/fuzz -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DPLUGKIT_FUZZ=ON
dir="$root/build/fuzz/fuzz"
[[ -x "$dir/make_fuzz_seeds" ]] || { echo "no fuzz targets yet"; exit 0; }
"$dir/make_fuzz_seeds" "$dir/seeds"
status=0
for target in "$dir"/fuzz_*; do
  [[ -x "$target" ]] || continue
  name="$(basename "$target")"
  corpus="$dir/corpus/$name"
  found="$dir/findings/$name"  # the inputs of this run's failure
  rm -rf "$found"
  mkdir -p "$corpus" "$found"
  echo "--- $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$found/" \
        "$corpus" "$dir/seeds/${name#fuzz_}" > "$dir/$name.log" 2>&1; then
    tail -n 40 "$dir/$name.log"; status=1
    for input in "$found"/*; do
      [[ -f "$input" ]] || continue
      echo "failing input: $input ($(stat -c %s "$input") bytes), first bytes:"
      od -A x -t x1z -N 256 "$input"
    done
  fi
  grep -E 'stat::number_of_executed_units' "$dir/$name.log" || true
done
exit $status
