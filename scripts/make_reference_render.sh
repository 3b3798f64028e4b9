#!/usr/bin/env bash
# Regenerates the committed reference renders of the effect chain (tests/dsp/data) with the
# code as it stands. Only run it when the sound is meant to change.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bash "$root/scripts/setup.sh"
BUILD_TARGETS=make_reference_render build_tree build/reference -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DPLUGKIT_TOOLS=ON
"$root/build/reference/tools/make_reference_render" "$root/tests/dsp/data"
