#!/usr/bin/env bash
# Fails when a tracked C or C++ source differs from what .clang-format makes of it.
# Generated tables are left as their generators write them.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format-14 >/dev/null || bash scripts/setup.sh # a fresh machine
generated='^dsp/TubeCurveData\.cpp$'
mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h' '*.mm' | grep -v -E "$generated")
clang-format-14 --dry-run --Werror "${files[@]}"
echo "format: ${#files[@]} files as .clang-format makes them"
