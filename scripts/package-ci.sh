#!/usr/bin/env bash
# CI for the release packages: builds them (scripts/package.sh, reusing the Windows step's cross-build
# when there is one), then uses them as users do.
#   The zip: its files, the programs stripped and carrying the build's version.
#   The MSI, under Wine in a prefix of this step's own: msiinfo for what Wine cannot show; a silent
#   install; talonex.com from Program Files converts the sample byte for byte; the Start-menu shortcut
#   (read through the shell) starts talonex.exe with the icon; the journal file type is registered
#   for Open with, without taking .bin over; Apps & features lists it; PATH only when asked; installing
#   it again repairs it; a higher version replaces it in place; msiexec /x removes the program, the
#   shortcut and the registration and leaves the user's settings.
#   The .deb: lintian, its file list, dpkg -i, the installed program's version and a batch conversion,
#   desktop-file-validate and appstreamcli on the installed files, dpkg -r and purge leave nothing.
# Installing the .deb needs root (CI runs as root on a machine of its own); it is removed at the end
# of the check whatever happens. TALONEX_PACKAGE_SKIP_DEB_INSTALL=1 leaves that part out.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Wine's default COM ports are the machine's serial devices: they are /dev/null here.
[ "${TALONEX_PORTS_SHIELDED:-0}" = 1 ] || exec "$ROOT/scripts/shielded" "$0" "$@"
export TALONEX_ROOT="$ROOT"
# shellcheck source=setup.sh
source "$ROOT/scripts/setup.sh"

DIST="${TALONEX_DIST_DIR:-$ROOT/dist}"
export TALONEX_DIST_DIR="$DIST"
# The Windows step's build, when it has run: only brought up to date.
if [ -z "${TALONEX_WIN_BUILD_DIR:-}" ] && [ -f "$ROOT/build-win/talonex/CMakeCache.txt" ]; then
  export TALONEX_WIN_BUILD_DIR="$ROOT/build-win/talonex"
fi
WIN_BUILD="${TALONEX_WIN_BUILD_DIR:-$ROOT/build-win/release}"
"$ROOT/scripts/package.sh"
VERSION="$(sed -n 's/^project(Talonex VERSION \([0-9]*\.[0-9]*\.[0-9]*\)\.[0-9]*.*/\1/p' "$ROOT/CMakeLists.txt")"
MSI="$DIST/talonex-$VERSION-x64.msi"
ZIP="$DIST/talonex-$VERSION-windows-x64.zip"
DEB="$DIST/talonex_${VERSION}-1_$(dpkg --print-architecture).deb"
WORK="$ROOT/build-pkg/ci"
rm -rf "$WORK" && mkdir -p "$WORK"
SAMPLE="$ROOT/examples/sample.bin"

failed=()
check() {  # check NAME COMMAND...: runs the command, records a failure
  local name="$1"; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failed+=("$name"); fi
}
# has TEXT PATTERN: the text holds a line matching the extended regular expression.
has() { grep -qE -- "$2" <<<"$1" || { echo "  no line matching '$2' in:" >&2; sed 's/^/    /' <<<"$1" | head -20 >&2; false; }; }

echo "=== Packages: the portable zip ==="
zip_list="$(cmake -E tar tf "$ZIP" | sort | tr '\n' ' ')"
expected="Talonex-$VERSION/ Talonex-$VERSION/LICENSE.txt Talonex-$VERSION/README.txt Talonex-$VERSION/THIRD-PARTY-NOTICES.txt Talonex-$VERSION/talonex.com Talonex-$VERSION/talonex.exe "
check "the zip holds the two programs, README.txt, LICENSE.txt and THIRD-PARTY-NOTICES.txt in Talonex-$VERSION/" \
  test "$zip_list" = "$expected" -o "$zip_list" = "${expected#Talonex-$VERSION/ }"
unzipped="$WORK/zip"
mkdir -p "$unzipped" && (cd "$unzipped" && cmake -E tar xf "$ZIP")
stripped() {
  local program="$unzipped/Talonex-$VERSION/$1"
  ! x86_64-w64-mingw32-objdump -h "$program" | grep -q '\.debug_' &&
    [ "$(stat -c %s "$program")" -lt $((8 * 1024 * 1024)) ] &&
    x86_64-w64-mingw32-objdump -h "$WIN_BUILD/$1" | grep -q '\.debug_'
}
check "the zip's talonex.exe is stripped (the build keeps its debug information)" stripped talonex.exe
check "the zip's talonex.com is stripped" stripped talonex.com
check "the zip's texts have Windows line ends" grep -q $'\r$' "$unzipped/Talonex-$VERSION/README.txt"

echo "=== Packages: the MSI's tables ==="
table() { msiinfo export "$MSI" "$1" | tr -d '\r'; }
check "the MSI's product version is $VERSION, per machine, for x64" \
  eval 'has "$(table Property)" "^ProductVersion	$VERSION\$" && has "$(table Property)" "^ALLUSERS	1\$" &&
        has "$(msiinfo suminfo "$MSI")" "^Template: x64;1033\$"'
check "the MSI removes an older version (fixed UpgradeCode) and refuses to replace a newer one" \
  eval 'has "$(table Upgrade)" "^\{971F02AC-C0F3-4C47-AD31-EEC61161FA44\}		$VERSION		1		WIX_UPGRADE_DETECTED\$" &&
        has "$(table LaunchCondition)" "^NOT WIX_DOWNGRADE_DETECTED	" &&
        has "$(table InstallExecuteSequence)" "^RemoveExistingProducts		1450\$"'
check "the MSI's PATH entry is appended to the system's PATH, only with ADD_TO_PATH=1" \
  eval 'has "$(table Environment)" "^PATH	=-\*PATH	\[~\];\[INSTALLDIR\]	Path\$" &&
        has "$(table Condition)" "^AddToPath	1	ADD_TO_PATH = \"1\"\$" && has "$(table Feature)" "^AddToPath	.*	1000	"'
check "Apps & features shows the MSI's icon" eval 'has "$(table Property)" "^ARPPRODUCTICON	talonex.ico\$"'

echo "=== Packages: the MSI under Wine ==="
talonex_install_missing "${TALONEX_WINDOWS_PACKAGES[@]}"
cmake --build "$WIN_BUILD" --parallel "$(nproc)" --target win32-drive >/dev/null
# A prefix of this step's own, made afresh; the desktop integration of Wine (menu entries and file
# types in the Linux user's folders for what an installer registers) is off, and the Linux user's
# folders Wine might write to are this step's.
export WINEPREFIX="$WORK/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
mkdir -p "$HOME"
unset DISPLAY WAYLAND_DISPLAY
wineboot -i >/dev/null 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
c="$WINEPREFIX/drive_c"
installed="$c/Program Files/Talonex"
wpath() { winepath -w "$1" 2>/dev/null; }
msiexec() { wine msiexec "$@" >/dev/null 2>&1; }
reg_query() { wine reg query "$@" 2>/dev/null | tr -d '\r'; }
# The entries of Apps & features named Talonex, each key with its values.
uninstall_entries() {
  reg_query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s |
    awk '/^HKEY_/ { if (talonex) printf "%s", block; block = ""; talonex = 0 }
         { block = block $0 "\n" } /DisplayName +REG_SZ +Talonex$/ { talonex = 1 }
         END { if (talonex) printf "%s", block }'
}
# The system's PATH, its empty entries left out (Wine's own PATH ends in ";", to which an appended
# entry adds one more that its removal leaves; Windows' has none).
system_path() {
  reg_query 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' /v PATH | sed 's/;;*/;/g; s/;$//'
}
# The shortcut, in the Start menu of all users (Windows) or of the user (Wine's choice for ALLUSERS).
shortcut() { find "$c/ProgramData/Microsoft/Windows/Start Menu/Programs" "$c/users" -name Talonex.lnk 2>/dev/null | head -1; }
path_before="$(system_path)"

check "msiexec /i talonex-$VERSION-x64.msi /qn installs silently" msiexec /i "$(wpath "$MSI")" /qn
same_files() {
  for f in talonex.exe talonex.com README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
    cmp "$installed/$f" "$DIST/stage/windows/$f" || return 1
  done
}
check "Program Files\\Talonex holds the two programs and their texts" same_files
convert() {
  local out="$WORK/sample-installed.rcp"
  (cd "$WORK" && wine "C:\\Program Files\\Talonex\\talonex.com" LOADFROM:"$(wpath "$SAMPLE")" \
    SAVETO:"$(wpath "$out")" </dev/null >/dev/null 2>&1) && cmp "$out" "$ROOT/examples/sample.rcp"
}
check "talonex.com from Program Files converts examples/sample.bin byte for byte" convert
link_points_at_the_program() {
  local lnk
  lnk="$(shortcut)"
  [ -n "$lnk" ] || { echo "  no Talonex.lnk in a Start menu" >&2; return 1; }
  local read
  read="$(wine "$WIN_BUILD/win32-drive.exe" link "$(wpath "$lnk")" | tr -d '\r')"
  has "$read" '^target C:\\Program Files\\Talonex\\talonex\.exe$' && has "$read" '^folder C:\\Program Files\\Talonex\\?$' &&
    has "$read" '^icon .+,0$'
}
check "the Start-menu shortcut \"Talonex\" starts talonex.exe, with the program's icon" link_points_at_the_program
file_type() {
  has "$(reg_query 'HKLM\Software\Classes\.bin\OpenWithProgids' /v Talonex.Journal)" 'Talonex\.Journal +REG_SZ' &&
    has "$(reg_query 'HKLM\Software\Classes\Talonex.Journal\shell\open\command' /ve)" \
      '\(Default\) +REG_SZ +"C:\\Program Files\\Talonex\\talonex\.exe" "%1"$' &&
    has "$(reg_query 'HKLM\Software\Classes\Talonex.Journal\DefaultIcon' /ve)" 'talonex\.exe",0$' &&
    has "$(reg_query 'HKLM\Software\Talonex\Capabilities\FileAssociations' /v .bin)" '\.bin +REG_SZ +Talonex\.Journal$' &&
    has "$(reg_query 'HKLM\Software\RegisteredApplications' /v Talonex)" 'Software\\Talonex\\Capabilities$' &&
    ! reg_query 'HKLM\Software\Classes\.bin' /ve | grep -q 'Talonex'
}
check "the journal file type: Open with Talonex for .bin, which stays no one's default" file_type
apps_and_features() {
  local entry
  entry="$(uninstall_entries)"
  has "$entry" "DisplayVersion +REG_SZ +$VERSION\$" && has "$entry" 'Publisher +REG_SZ +The Talonex developers$' &&
    [ "$(grep -c 'DisplayName *REG_SZ *Talonex$' <<<"$entry")" = 1 ]
}
check "Apps & features lists Talonex $VERSION by its publisher, once" apps_and_features
check "PATH stays as it was without ADD_TO_PATH" test "$(system_path)" = "$path_before"
repaired() {
  rm -f "$installed/talonex.com"
  msiexec /i "$(wpath "$MSI")" /qn && cmp "$installed/talonex.com" "$DIST/stage/windows/talonex.com"
}
check "installing the same version again repairs it (a deleted talonex.com comes back)" repaired

# The user's settings, which no uninstall takes.
settings="$c/users/$(whoami)/AppData/Roaming/Talonex"
mkdir -p "$settings" && printf '[CONFIG]\r\nSpeed=9600\r\n' >"$settings/talonex.INI"

next="$(awk -F. '{ printf "%d.%d.%d", $1, $2, $3 + 1 }' <<<"$VERSION")"
"$ROOT/scripts/package.sh" --msi-version "$next" >/dev/null
upgraded() {
  msiexec /i "$(wpath "$DIST/talonex-$next-x64.msi")" /qn || return 1
  local entry
  entry="$(uninstall_entries)"
  has "$entry" "DisplayVersion +REG_SZ +$next\$" && ! grep -q "DisplayVersion *REG_SZ *$VERSION\$" <<<"$entry" &&
    [ "$(grep -c 'DisplayName *REG_SZ *Talonex$' <<<"$entry")" = 1 ] && same_files && [ -n "$(shortcut)" ] && file_type
}
check "the MSI of $next replaces the installed $VERSION in place (one entry, files, shortcut, file type)" upgraded
removed() {
  msiexec /x "$(wpath "$DIST/talonex-$next-x64.msi")" /qn || return 1
  local left=0
  for f in talonex.exe talonex.com README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
    [ ! -e "$installed/$f" ] || { echo "  left: $f" >&2; left=1; }
  done
  [ -z "$(shortcut)" ] || { echo "  left: the shortcut" >&2; left=1; }
  for key in 'HKLM\Software\Classes\Talonex.Journal' 'HKLM\Software\Classes\Applications\talonex.exe' \
             'HKLM\Software\Talonex' 'HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\talonex.exe'; do
    ! reg_query "$key" >/dev/null || { echo "  left: $key" >&2; left=1; }
  done
  ! reg_query 'HKLM\Software\Classes\.bin\OpenWithProgids' /v Talonex.Journal >/dev/null || { echo "  left: OpenWithProgids" >&2; left=1; }
  ! reg_query 'HKLM\Software\RegisteredApplications' /v Talonex >/dev/null || { echo "  left: RegisteredApplications" >&2; left=1; }
  [ -z "$(uninstall_entries)" ] || { echo "  left: the Apps & features entry" >&2; left=1; }
  [ -f "$settings/talonex.INI" ] || { echo "  the user's settings are gone" >&2; left=1; }
  return $left
}
check "msiexec /x removes the program, the shortcut and the registration, and leaves %APPDATA%\\Talonex" removed
on_path() {
  msiexec /i "$(wpath "$MSI")" /qn ADD_TO_PATH=1 || return 1
  has "$(system_path)" 'C:\\Program Files\\Talonex\\?$' || return 1
  msiexec /x "$(wpath "$MSI")" /qn && test "$(system_path)" = "$path_before"
}
check "ADD_TO_PATH=1 puts the folder on the system's PATH; the uninstall takes it off again" on_path
wineserver -k >/dev/null 2>&1 || true

echo "=== Packages: the Debian package ==="
lint() {
  local out
  out="$(lintian --fail-on error "$DEB" 2>&1 | grep -v '^running with root privileges')" || { echo "$out" >&2; return 1; }
  [ -z "$out" ] || echo "$out" | sed 's/^/  lintian: /'
}
check "lintian finds no error in $(basename "$DEB")" lint
deb_files() {
  local list
  list="$(dpkg-deb -c "$DEB" | awk '{ print $6 }' | grep -v '/$' | sort)"
  local expected=(
    ./usr/bin/ecr-sim ./usr/bin/talonex ./usr/share/applications/talonex.desktop
    ./usr/share/doc/talonex/changelog.Debian.gz ./usr/share/doc/talonex/changelog.gz ./usr/share/doc/talonex/copyright
    ./usr/share/icons/hicolor/{128x128,16x16,256x256,32x32,48x48,64x64}/apps/talonex.png
    ./usr/share/icons/hicolor/scalable/apps/talonex.svg
    ./usr/share/man/man1/ecr-sim.1.gz ./usr/share/man/man1/talonex.1.gz
    ./usr/share/metainfo/org.talonex.talonex.metainfo.xml ./usr/share/mime/packages/talonex.xml
  )
  diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$list") >&2
}
check "the .deb's file list" deb_files
check "the .deb depends on the Qt libraries it links and on Qt's platform plugins" \
  eval 'has "$(dpkg-deb -f "$DEB" Depends)" "libqt6widgets6 .*qt6-qpa-plugins"'

if [ "${TALONEX_PACKAGE_SKIP_DEB_INSTALL:-0}" != 1 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # Never left installed: other work on this machine runs its own builds, not /usr/bin/talonex.
  trap '$sudo dpkg --purge talonex >/dev/null 2>&1 || true; wineserver -k >/dev/null 2>&1 || true' EXIT
  check "dpkg -i installs it" $sudo dpkg -i "$DEB"
  version() { [ "$(/usr/bin/talonex --version </dev/null)" = "Talonex $VERSION" ]; }
  check "/usr/bin/talonex --version says Talonex $VERSION" version
  deb_convert() {
    (cd "$WORK" && /usr/bin/talonex LOADFROM:"$SAMPLE" SAVETO:"$WORK/sample-deb.rcp" </dev/null >/dev/null 2>&1) &&
      cmp "$WORK/sample-deb.rcp" "$ROOT/examples/sample.rcp"
  }
  check "the installed program converts examples/sample.bin byte for byte" deb_convert
  check "desktop-file-validate: the installed launcher entry" \
    eval '[ -z "$(desktop-file-validate /usr/share/applications/talonex.desktop 2>&1)" ]'
  check "appstreamcli validate: the installed metadata" \
    eval 'appstreamcli validate --no-net /usr/share/metainfo/org.talonex.talonex.metainfo.xml >/dev/null'

  check "man finds the installed manual pages" eval 'man -w talonex >/dev/null && man -w ecr-sim >/dev/null'
  gone() {
    $sudo dpkg -r talonex >/dev/null || return 1
    if dpkg-query -W talonex >/dev/null 2>&1; then $sudo dpkg --purge talonex >/dev/null || return 1; fi
    local left=0
    for f in $(dpkg-deb -c "$DEB" | awk '{ print $6 }' | grep -v '/$' | sed 's/^\.//'); do
      [ ! -e "$f" ] || { echo "  left: $f" >&2; left=1; }
    done
    [ ! -d /usr/share/doc/talonex ] || { echo "  left: /usr/share/doc/talonex" >&2; left=1; }
    ! dpkg-query -W talonex >/dev/null 2>&1 || { echo "  dpkg still knows talonex" >&2; left=1; }
    return $left
  }
  check "dpkg -r and --purge leave none of its files" gone
fi

if ((${#failed[@]})); then
  echo "Packages: FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "Packages: all passed"
