#!/usr/bin/env bash
# Installs what is missing, builds, then starts Talonex with the arguments given.
set -euo pipefail
TALONEX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$TALONEX_ROOT/scripts/setup.sh"
talonex_install_missing
talonex_build "$TALONEX_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
if [ -x "$TALONEX_ROOT/build/talonex" ]; then
  exec "$TALONEX_ROOT/build/talonex" "$@"
fi
echo "Built; the program build/talonex is not part of this build yet." >&2
