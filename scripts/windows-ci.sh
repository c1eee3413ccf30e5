#!/usr/bin/env bash
# CI for Windows: cross-builds GoogleTest (from Debian's sources) and Talonex with mingw-w64, then
# runs under Wine what a Windows user runs: talonex.exe converting the sample archive, and the
# program's answer when started without a job.
#   TALONEX_WIN_BUILD_DIR   build folder (default build-win)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export TALONEX_ROOT="$ROOT"
# shellcheck source=setup.sh
source "$ROOT/scripts/setup.sh"
talonex_install_missing "${TALONEX_WINDOWS_PACKAGES[@]}"

BUILD="${TALONEX_WIN_BUILD_DIR:-$ROOT/build-win}"
TOOLCHAIN="$ROOT/cmake/mingw-w64.cmake"
JOBS="$(nproc)"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

echo "=== Windows: GoogleTest, cross-built ==="
GTEST="$BUILD/gtest"
if [ ! -f "$GTEST/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$BUILD/gtest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$GTEST" "${launcher[@]}" >/dev/null
  cmake --build "$BUILD/gtest-build" --parallel "$JOBS"
  cmake --install "$BUILD/gtest-build" >/dev/null
fi

echo "=== Windows: Talonex, cross-built ==="
cmake -S "$ROOT" -B "$BUILD/talonex" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALONEX_WERROR=ON -DTALONEX_BUILD_GUI=OFF -DTALONEX_BUILD_TESTS=OFF \
  -DGTest_DIR="$GTEST/lib/cmake/GTest" "${launcher[@]}" >/dev/null
cmake --build "$BUILD/talonex" --parallel "$JOBS"

# A Wine prefix of our own, made afresh; no display is needed for console programs.
export WINEPREFIX="$BUILD/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wineserver -w

failed=()
check() {  # check NAME COMMAND...: runs the command, records a failure
  local name="$1"; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failed+=("$name"); fi
}

echo "=== Windows: talonex.exe under Wine ==="
work="$BUILD/work"
rm -rf "$work" && mkdir -p "$work"
cp "$BUILD/talonex/talonex.exe" "$work/"
no_job() {
  local rc=0
  wine "$work/talonex.exe" >"$work/no-job.out" 2>&1 || rc=$?
  [ $rc -eq 1 ] && grep -q "built without windows" "$work/no-job.out"
}
check "without a job it says the window is not built, exit 1" no_job
sample() {
  (cd "$work" && wine talonex.exe LOADFROM:"$(winepath -w "$ROOT/examples/sample.bin")" SAVETO:sample.rcp) &&
    cmp "$work/sample.rcp" "$ROOT/examples/sample.rcp"
}
check "the sample archive converts to examples/sample.rcp" sample

wineserver -k || true
if ((${#failed[@]})); then
  echo "Windows: FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "Windows: all passed"
