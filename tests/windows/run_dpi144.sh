#!/usr/bin/env bash
# Runs the DPI tests of the Windows suite in a Wine prefix of their own whose desktop is set
# to 144 DPI (scale 1.5). Usage: run_dpi144.sh WINE_RUN PREFIX TEST_PROGRAM
set -euo pipefail
wine_run="$1"; prefix="$2"; program="$3"
export WINEPREFIX="$prefix"
"$wine_run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
PLUGKIT_EXPECT_DPI=144 exec "$wine_run" "$program" --gtest_filter='WinGuiDpi*'
