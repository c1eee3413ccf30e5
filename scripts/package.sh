#!/usr/bin/env bash
# Builds the release packages on Debian 12 from a checkout, installing what it needs first (the
# package lists of scripts/setup.sh), and leaves them in dist/:
#   talonex-VERSION-x64.msi            the Windows installer (wixl, packaging/windows/talonex.wxs)
#   talonex-VERSION-windows-x64.zip    the two Windows programs, stripped, with README.txt, LICENSE.txt
#                                      and THIRD-PARTY-NOTICES.txt
#   talonex_VERSION-1_amd64.deb        the Debian package (dpkg-deb from the install tree)
# VERSION is the project's (CMakeLists.txt). The builds keep their debug information; the packaged
# programs are stripped copies.
#
#   scripts/package.sh                      everything
#   scripts/package.sh --msi-version V      only the MSI again, of the Windows programs staged by the
#                                           last run, with the product version V (the upgrade test's)
# Environment:
#   TALONEX_DIST_DIR        where the packages go (default dist)
#   TALONEX_PKG_BUILD_DIR   the Linux build of the .deb (default build-pkg; Debian's hardening flags)
#   TALONEX_WIN_BUILD_DIR   the Windows cross-build (default build-win/release; CI gives the Windows
#                           step's build-win/talonex, which is then only brought up to date)
#   TALONEX_DEB_MAINTAINER  the .deb's Maintainer field
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export TALONEX_ROOT="$ROOT"
DIST="${TALONEX_DIST_DIR:-$ROOT/dist}"
PKG_BUILD="${TALONEX_PKG_BUILD_DIR:-$ROOT/build-pkg}"
WIN_BUILD="${TALONEX_WIN_BUILD_DIR:-$ROOT/build-win/release}"
MAINTAINER="${TALONEX_DEB_MAINTAINER:-The Talonex developers <maintainers@talonex.invalid>}"
STAGE="$DIST/stage"
JOBS="$(nproc)"

# The project's version (the first three numbers of project(... VERSION a.b.c.d)) and its release
# date from CHANGELOG.md, which the build checks too.
VERSION="$(sed -n 's/^project(Talonex VERSION \([0-9]*\.[0-9]*\.[0-9]*\)\.[0-9]*.*/\1/p' "$ROOT/CMakeLists.txt")"
[ -n "$VERSION" ] || { echo "package: no version in CMakeLists.txt" >&2; exit 1; }
RELEASE_DATE="$(sed -n "s/^## \[$VERSION\] - \([0-9-]*\)$/\1/p" "$ROOT/CHANGELOG.md")"
[ -n "$RELEASE_DATE" ] || { echo "package: CHANGELOG.md has no entry for $VERSION" >&2; exit 1; }
# Files in the packages carry the release's date, so that two builds of one release are alike.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(date -u -d "$RELEASE_DATE" +%s)}"

# msi VERSION OUT: the MSI of the Windows programs in $STAGE/windows. The ProductCode is made from the
# version: the same version is the same product (installing it again repairs it), another one a new
# product that the fixed UpgradeCode lets replace the old.
msi() {
  local version="$1" out="$2"
  local hash
  hash="$(printf 'talonex-product-%s' "$version" | sha1sum | tr a-f A-F)"
  local code="${hash:0:8}-${hash:8:4}-5${hash:13:3}-8${hash:17:3}-${hash:20:12}"
  local work="$STAGE/msi"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$STAGE/windows" && wixl -a x64 -D Version="$version" -D ProductCode="$code" -o "$work/talonex.msi" \
    "$ROOT/packaging/windows/talonex.wxs")
  # What wixl cannot say: the folder on PATH (the Environment table: set at install, "=", taken out at
  # uninstall, "-", in the system's variables, "*", appended, "[~];"), the condition that installs that
  # part with ADD_TO_PATH=1, the actions that write and remove it, and the removal of an older version
  # before this one installs (after InstallValidate, as WiX schedules it) instead of after.
  printf 'Environment\tName\tValue\tComponent_\ns72\tl255\tL255\ts72\nEnvironment\tEnvironment\nPATH\t=-*PATH\t[~];[INSTALLDIR]\tPath\n' \
    >"$work/Environment.idt"
  printf 'Feature_\tLevel\tCondition\ns38\ti2\tS255\nCondition\tFeature_\tLevel\nAddToPath\t1\tADD_TO_PATH = "1"\n' \
    >"$work/Condition.idt"
  (cd "$work" && msibuild talonex.msi -i Environment.idt -i Condition.idt \
    -q "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('RemoveEnvironmentStrings', 3300)" \
    -q "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('WriteEnvironmentStrings', 5200)" \
    -q "UPDATE InstallExecuteSequence SET Sequence = 1450 WHERE Action = 'RemoveExistingProducts'" \
    -q "UPDATE Property SET Value = 'WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED;ADD_TO_PATH' WHERE Property = 'SecureCustomProperties'")
  mkdir -p "$(dirname "$out")"
  mv "$work/talonex.msi" "$out"
  rm -rf "$work"
  echo "package: $out"
}

if [ "${1:-}" = "--msi-version" ]; then
  [ -n "${2:-}" ] && [ -d "$STAGE/windows" ] || { echo "usage: package.sh --msi-version VERSION (after a full run)" >&2; exit 2; }
  msi "$2" "$DIST/talonex-$2-x64.msi"
  exit 0
fi
[ -z "${1:-}" ] || { echo "usage: package.sh [--msi-version VERSION]" >&2; exit 2; }

# shellcheck source=setup.sh
source "$ROOT/scripts/setup.sh"
talonex_install_missing "${TALONEX_WINDOWS_PACKAGES[@]}" "${TALONEX_PACKAGE_PACKAGES[@]}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
rm -rf "$STAGE" && mkdir -p "$STAGE" "$DIST"

# CRLF copies of the texts for Windows users' editors.
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }

echo "=== package: the Windows programs ==="
if [ ! -f "$WIN_BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$WIN_BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALONEX_BUILD_GUI=OFF -DTALONEX_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$WIN_BUILD" --parallel "$JOBS" --target talonex talonex_console
win="$STAGE/windows"
mkdir -p "$win"
for program in talonex.exe talonex.com; do
  x86_64-w64-mingw32-strip -o "$win/$program" "$WIN_BUILD/$program"
done
cp "$WIN_BUILD/src/win32/talonex.ico" "$win/"
crlf "$ROOT/LICENSE" "$win/LICENSE.txt"
# The Windows programs hold the mingw-w64 runtime and its POSIX threads library (linked in statically);
# their licences ask for their notices beside the programs.
{
  printf 'Talonex for Windows contains the mingw-w64 runtime and its winpthreads library, linked into\n'
  printf 'talonex.exe and talonex.com, and the GCC runtime libraries (libstdc++, libgcc) under the GCC\n'
  printf 'Runtime Library Exception. The notices of mingw-w64, as Debian ships them:\n\n'
  cat /usr/share/doc/mingw-w64-x86-64-dev/copyright
} >"$STAGE/THIRD-PARTY-NOTICES"
crlf "$STAGE/THIRD-PARTY-NOTICES" "$win/THIRD-PARTY-NOTICES.txt"
sed "s/@TALONEX_VERSION@/$VERSION/g" "$ROOT/packaging/windows/README.txt" >"$STAGE/README.txt"
crlf "$STAGE/README.txt" "$win/README.txt"
touch -d "@$SOURCE_DATE_EPOCH" "$win"/*

echo "=== package: the portable zip ==="
zip_root="$STAGE/zip/Talonex-$VERSION"
mkdir -p "$zip_root"
cp "$win/talonex.exe" "$win/talonex.com" "$win/README.txt" "$win/LICENSE.txt" "$win/THIRD-PARTY-NOTICES.txt" "$zip_root/"
zip="$DIST/talonex-$VERSION-windows-x64.zip"
rm -f "$zip"
(cd "$STAGE/zip" && cmake -E tar cf "$zip" --format=zip --mtime="$RELEASE_DATE 00:00:00 UTC" "Talonex-$VERSION")
echo "package: $zip"

echo "=== package: the MSI ==="
msi "$VERSION" "$DIST/talonex-$VERSION-x64.msi"

echo "=== package: the Debian package ==="
# Built with Debian's flags for packages (hardening included), without tests and benchmarks.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S "$ROOT" -B "$PKG_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALONEX_BUILD_TESTS=OFF \
  -DTALONEX_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" "${launcher[@]}" >/dev/null
cmake --build "$PKG_BUILD" --parallel "$JOBS" --target talonex ecr-sim
deb="$STAGE/deb"
mkdir -p "$deb/DEBIAN"
DESTDIR="$deb" cmake --install "$PKG_BUILD" --prefix /usr >/dev/null
# As Debian's own helpers leave them: programs stripped of what only a debugger needs, manual pages and
# changelogs compressed, the copyright and changelogs in the package's documentation folder.
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$deb/usr/bin/talonex" "$deb/usr/bin/ecr-sim"
doc="$deb/usr/share/doc/talonex"
mkdir -p "$doc"
{ cat "$ROOT/packaging/debian/copyright.in"; sed -e 's/^$/./' -e 's/^/ /' "$ROOT/LICENSE" | tail -n +5; } >"$doc/copyright"
deb_version="$VERSION-1"
{
  printf 'talonex (%s) unstable; urgency=medium\n\n' "$deb_version"
  printf '  * Release %s; what it holds: /usr/share/doc/talonex/changelog.gz.\n\n' "$VERSION"
  printf ' -- %s  %s\n' "$MAINTAINER" "$(date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$doc/changelog.Debian.gz"
gzip -9n <"$ROOT/CHANGELOG.md" >"$doc/changelog.gz"
for page in "$deb"/usr/share/man/man1/*.1; do gzip -9n "$page"; done
find "$deb" -type d -exec chmod 755 {} + && find "$deb/usr" -type f -exec chmod 644 {} +
chmod 755 "$deb/usr/bin/talonex" "$deb/usr/bin/ecr-sim"
# The libraries the programs link, as dpkg-shlibdeps finds their packages; Qt's platform plugins are
# loaded at run time, so the package that has them is named as well.
shlibs="$STAGE/shlibs"
mkdir -p "$shlibs/debian"
printf 'Source: talonex\n\nPackage: talonex\nArchitecture: any\n' >"$shlibs/debian/control"
depends="$(cd "$shlibs" && dpkg-shlibdeps -O -e"$deb/usr/bin/talonex" -e"$deb/usr/bin/ecr-sim" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')"
[ -n "$depends" ] || { echo "package: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
depends="$depends, qt6-qpa-plugins"
installed_size="$(du -sk --exclude=DEBIAN "$deb" | cut -f1)"
sed -e "s/@DEB_VERSION@/$deb_version/" -e "s/@DEB_ARCH@/$(dpkg --print-architecture)/" \
  -e "s/@DEB_MAINTAINER@/$MAINTAINER/" -e "s/@INSTALLED_SIZE@/$installed_size/" -e "s/@DEPENDS@/$depends/" \
  "$ROOT/packaging/debian/control.in" >"$deb/DEBIAN/control"
(cd "$deb" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 644 "$deb/DEBIAN/control" "$deb/DEBIAN/md5sums"
find "$deb" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
out="$DIST/talonex_${deb_version}_$(dpkg --print-architecture).deb"
dpkg-deb --root-owner-group -Zxz --build "$deb" "$out" >/dev/null
echo "package: $out"
