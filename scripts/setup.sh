#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages the build needs when any is missing,
# then configures and builds in build/ (or in $TALONEX_BUILD_DIR).
set -euo pipefail

TALONEX_PACKAGES=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev libgl-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation
  # The install test validates the AppStream metadata, the desktop entry and the MIME type with
  # these; the regional-settings test compiles a German locale from the locale sources; the printing
  # tests read the PDFs' pages, words and title with poppler's tools.
  appstream desktop-file-utils shared-mime-info locales poppler-utils
  # The network port's downloads are tested through a real serial device server on 127.0.0.1.
  ser2net
)

# The Windows build (scripts/windows-ci.sh): the mingw-w64 cross compiler with POSIX threads, Wine to
# run the results, and GoogleTest's sources to cross-build it; icotool, which makes the programs' icon
# from data/icons; Wine's own fonts (the caption buttons and the system font it draws the window
# tests' windows and screenshots with), and the X server those windows show on.
TALONEX_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix wine wine64 googletest icoutils
  fonts-wine xvfb
)

# The release packages (scripts/package.sh) and their checks (scripts/package-ci.sh): the MSI is built
# with msitools' wixl and msibuild and read back with msiinfo; the Debian package with dpkg-dev's
# dpkg-shlibdeps and dpkg-buildflags, checked with lintian.
TALONEX_PACKAGE_PACKAGES=(
  msitools wixl dpkg-dev lintian
)

talonex_install_missing() {
  local missing=()
  for p in "${TALONEX_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}" >&2
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
    # Debian starts ser2net's own service where systemd runs, with its example configuration in front of
    # /dev/ttyS0-3: the tests run ser2net with a configuration of their own only, so the service that
    # this install brought is stopped and left off.
    if [[ " ${missing[*]} " == *" ser2net "* ]] && command -v systemctl >/dev/null 2>&1; then
      $sudo systemctl disable --now ser2net >/dev/null 2>&1 || true
    fi
  fi
}

# talonex_build DIR [CMAKE-ARGS...]: configures DIR and builds everything in it. With TALONEX_TARGETS
# set (names separated by blanks), only those targets are built, with the same configuration, so
# run.sh and test.sh share one build folder.
talonex_build() {
  local dir="$1"; shift
  cmake -S "$TALONEX_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  local targets=()
  for t in ${TALONEX_TARGETS:-}; do targets+=(--target "$t"); done
  cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
}
