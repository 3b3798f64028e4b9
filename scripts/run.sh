#!/usr/bin/env bash
# The main job: builds the five deliverables as they ship (optimised, in trees of their own so the
# test command's trees stay as they are) and gathers them in one folder, each without debug
# sections and with its symbols beside it.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"
bash scripts/setup.sh
out="$root/build/deliverables"
rm -rf "$out"
ship=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DPLUGKIT_SHIP=ON)
# The VST3 bundle, the VST2 module, the AAX bundle and the standalone program (MinGW-w64).
BUILD_TARGETS=deliverables build_tree build/ship-mingw "${ship[@]}" -DPLUGKIT_DELIVERABLES_DIR="$out/windows" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake"
# The macOS-form AAX bundle (natively, with GNUstep).
BUILD_TARGETS=deliverables build_tree build/ship-native "${ship[@]}" -DPLUGKIT_DELIVERABLES_DIR="$out/macos"
echo "deliverables, each with its symbols (<binary>.debug) beside it, in $out:"
(cd "$out" && find . -maxdepth 2 \( -name '*.vst3' -o -name '*.dll' -o -name '*.aaxplugin' -o -name '*.exe' \
  -o -name '*.debug' \) -printf '  %P\n' | sort)
