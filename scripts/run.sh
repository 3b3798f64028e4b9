#!/usr/bin/env bash
# The main job: builds every deliverable that exists, natively and for Windows.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"
bash scripts/setup.sh
build_tree build/native
build_tree build/mingw -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake"
echo "built: build/native and build/mingw (VST3 bundle: build/mingw/KorvelGravelstomp.vst3, VST2 module: build/mingw/KorvelGravelstomp.dll, AAX module: build/mingw/KorvelGravelstomp.aaxplugin, standalone program: build/mingw/KorvelGravelstomp-app_x64.exe; with GNUstep the macOS-form AAX bundle: build/native/mac/KorvelGravelstomp.aaxplugin)"
