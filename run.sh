#!/usr/bin/env bash
# Installs what is missing, builds what starting needs (the program and the register simulator, not
# the tests), then starts Talonex with the arguments given.
set -euo pipefail
TALONEX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$TALONEX_ROOT/scripts/setup.sh"
talonex_install_missing
TALONEX_TARGETS="talonex ecr-sim" talonex_build "$TALONEX_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
exec "$TALONEX_ROOT/build/talonex" "$@"
