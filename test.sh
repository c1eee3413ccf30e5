#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite. Exits non-zero on any failure.
set -euo pipefail
TALONEX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# No test reaches a real serial port of this machine: the suite runs where they are all /dev/null.
[ "${TALONEX_PORTS_SHIELDED:-0}" = 1 ] || exec "$TALONEX_ROOT/scripts/shielded" "$0" "$@"
source "$TALONEX_ROOT/scripts/setup.sh"
talonex_install_missing
BUILD_DIR="${TALONEX_BUILD_DIR:-$TALONEX_ROOT/build}"
talonex_build "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TALONEX_CMAKE_ARGS:-}
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 ${TALONEX_CTEST_ARGS:-}
