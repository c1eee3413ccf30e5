#!/usr/bin/env bash
# CI for Windows: cross-builds GoogleTest (from Debian's sources) and Talonex with mingw-w64, runs
# each Windows test program under Wine (one Wine process per program), then talonex.exe as a Windows
# user runs it: converting the sample archive (in every export format), and downloads through Wine's COM ports, where the
# register is played by the Linux ecr-sim on a pseudo-terminal that Wine's port mapping (registry
# HKLM\Software\Wine\Ports) names COM1 and COM12, and through network ports, where that terminal is
# behind a Linux ser2net on 127.0.0.1; last, the window of talonex.exe, driven by the
# test driver win32-drive.exe (tools/win32-drive) on an X server of its own (Xvfb).
#   TALONEX_WIN_BUILD_DIR   build folder (default build-win)
#   TALONEX_BUILD_DIR       the Linux build with ecr-sim and talonex (default build; built if missing)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# A fresh Wine prefix maps COM1, COM2, ... to the machine's /dev/ttyS*: the step runs where those are
# all /dev/null, so that only the pseudo-terminals set up below are ever opened as ports.
[ "${TALONEX_PORTS_SHIELDED:-0}" = 1 ] || exec "$ROOT/scripts/shielded" "$0" "$@"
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
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$GTEST" "${launcher[@]}" >/dev/null
  cmake --build "$BUILD/gtest-build" --parallel "$JOBS"
  cmake --install "$BUILD/gtest-build" >/dev/null
fi

echo "=== Windows: Talonex, cross-built ==="
cmake -S "$ROOT" -B "$BUILD/talonex" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALONEX_WERROR=ON -DTALONEX_BUILD_GUI=OFF \
  -DGTest_DIR="$GTEST/lib/cmake/GTest" "${launcher[@]}" >/dev/null
cmake --build "$BUILD/talonex" --parallel "$JOBS"

# One Wine prefix of our own, made once and kept for the next run (TALONEX_WINE_FRESH=1 makes it
# afresh); no display is needed for console programs.
# Wine's desktop integration (winemenubuilder) is off: it would write menu entries and file types for
# the prefix into the Linux user's own folders.
export WINEPREFIX="$BUILD/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
# The windows (of the test programs that show one, and of the window scenarios at the end) show on an
# X server of this step's own, on a display number it picks itself (-displayfd). Wine's desktop must
# know the display from its start, so the server starts first; only the windows' steps are given it.
display_file="$BUILD/xvfb.display"
rm -f "$display_file"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 200); do [ -s "$display_file" ] && break; sleep 0.05; done
[ -s "$display_file" ] || { echo "Windows: Xvfb did not start" >&2; exit 1; }
XVFB_DISPLAY=":$(head -1 "$display_file")"
on_display() { DISPLAY="$XVFB_DISPLAY" "$@"; }
if [ "${TALONEX_WINE_FRESH:-0}" = 1 ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
fi
# Wine draws the caption buttons and the controls' arrows with its font Marlett (fonts-wine), which
# it finds in the prefix's font folder only.
cp -n /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
# COM1 and COM12 (a number that needs the \\.\ prefix) lead to one link, which each download scenario
# below points at the simulator's fresh pseudo-terminal. Wine reads the mapping when its server starts:
# it is set first, and then one server serves every Wine process of this step (the tests' own child
# processes too), instead of a server started, and the prefix loaded, for each program.
link="$BUILD/ports/register"
mkdir -p "$BUILD/ports"
ln -sfn /dev/null "$link"
# No window manager runs on the step's X server: Wine is told so, else it waits two seconds for one
# each time a window of the window tests is hidden or destroyed.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
for port in COM1 COM12; do
  wine reg add 'HKLM\Software\Wine\Ports' /v "$port" /d "$link" /f >/dev/null 2>&1
done
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
wineserver -p >/dev/null 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true; kill "$xvfb" 2>/dev/null || true' EXIT
# Wine's services start with the first Wine process and live as long as the server: started here with
# their output away, they hold open no pipe that ctest or a check below reads to its end.
on_display wineboot >/dev/null 2>&1
# Wine's desktop draws on the display of the process that makes it, and goes a moment after its last
# process: held from here on by a process on the X server, it is never made afresh by a batch job
# without a display (whose desktop would show no window of the steps that need one).
on_display wine "$BUILD/talonex/win32-drive.exe" desktop >"$BUILD/desktop.out" 2>&1 &
for _ in $(seq 600); do grep -q ready "$BUILD/desktop.out" 2>/dev/null && break; sleep 0.1; done
grep -q ready "$BUILD/desktop.out" || { echo "Windows: Wine's desktop did not start" >&2; cat "$BUILD/desktop.out" >&2; exit 1; }

# Among them: the log shared by several batch jobs at once (LogFileWin32Test, processes of
# talonex_log_job), names of 248 to 255 characters, device names and a save ended by force
# (SaveFileWin32Test).
echo "=== Windows: the test programs under Wine ==="
(cd "$BUILD/talonex" && on_display ctest --output-on-failure --timeout 300)

failed=()
check() {  # check NAME COMMAND...: runs the command, records a failure
  local name="$1"; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failed+=("$name"); fi
}

echo "=== Windows: talonex.exe and talonex.com under Wine ==="
# talonex.exe is the window's program (graphical subsystem: no console flashes up); talonex.com, its
# console twin, is what a prompt, a script or a scheduler runs for "talonex". Batch jobs below use the
# twin; the window's program must run them just the same.
work="$BUILD/work"
rm -rf "$work" && mkdir -p "$work"
cp "$BUILD/talonex/talonex.exe" "$BUILD/talonex/talonex.com" "$work/"
subsystem() {
  x86_64-w64-mingw32-objdump -p "$work/$1" | grep "^Subsystem" | grep -q "($2)"
}
check "talonex.exe is a program of the graphical subsystem" subsystem talonex.exe "Windows GUI"
check "talonex.com is a console program" subsystem talonex.com "Windows CUI"
version() {
  [[ "$(cd "$work" && wine "$1" --version | tr -d '\r')" =~ ^Talonex\ [0-9]+\.[0-9]+\.[0-9]+$ ]]
}
check "talonex.com --version" version talonex.com
check "talonex.exe --version" version talonex.exe
sample() {
  (cd "$work" && wine "$1" LOADFROM:"$(winepath -w "$ROOT/examples/sample.bin")" SAVETO:"sample-$1.rcp") &&
    cmp "$work/sample-$1.rcp" "$ROOT/examples/sample.rcp"
}
check "the sample archive converts to examples/sample.rcp (talonex.com)" sample talonex.com
check "the sample archive converts to examples/sample.rcp (talonex.exe)" sample talonex.exe
# A failed job's status reaches a script: errorlevel 1 for a missing archive, 2 for a missing SAVETO.
status() {
  printf '@talonex LOADFROM:nothere.bin SAVETO:x.rcp\r\n@echo status %%ERRORLEVEL%%\r\n@talonex.exe LOADFROM:x.bin\r\n@echo status %%ERRORLEVEL%%\r\n' \
    >"$work/status.cmd"
  local out
  out="$(cd "$work" && wine cmd /c status.cmd 2>"$work/status.err" | tr -d '\r')"
  [ "$out" = $'status 1\nstatus 2' ] && grep -q 'Cannot open file "nothere.bin"' "$work/status.err"
}
check "a script gets a job's exit status and its message on standard error" status

# A folder of its own with both programs, for the checks below ($work/NAME).
programs_in() {
  local dir="$work/$1"
  rm -rf "$dir" && mkdir -p "$dir"
  cp "$BUILD/talonex/talonex.exe" "$BUILD/talonex/talonex.com" "$dir/"
}
sample_win="$(winepath -w "$ROOT/examples/sample.bin" 2>/dev/null)"
# The program's twin is the program too: neither program writes an export over the other.
twin() {
  programs_in twin
  local dir="$work/twin" rc1=0 rc2=0
  (cd "$dir" && wine talonex.com LOADFROM:"$sample_win" SAVETO:talonex.exe) >/dev/null 2>&1 || rc1=$?
  (cd "$dir" && wine talonex.exe LOADFROM:"$sample_win" SAVETO:talonex.com) >/dev/null 2>&1 || rc2=$?
  [ "$rc1" = 1 ] && [ "$rc2" = 1 ] && cmp -s "$dir/talonex.exe" "$BUILD/talonex/talonex.exe" &&
    cmp -s "$dir/talonex.com" "$BUILD/talonex/talonex.com" &&
    [ "$(grep -c 'It is the program itself' "$dir/talonex.log")" = 2 ]
}
check "the program's twin is refused as a target (talonex.exe from talonex.com and back)" twin
# Ports are refused by the names Windows keeps for them, before anything is opened (COM1 leads to a
# device of Wine's port mapping): no export goes down a line, and no file of that name is made.
ports() {
  programs_in ports
  local dir="$work/ports" name rc
  for name in COM1.rcp COM1.txt AUX aux.csv LPT1 prn.txt COM3; do
    rc=0
    (cd "$dir" && wine talonex.com LOADFROM:"$sample_win" SAVETO:"$name") >/dev/null 2>"$dir/err" || rc=$?
    [ "$rc" = 1 ] && grep -q "Cannot create file \"$name\". It is a device, not a file; choose another name." \
      "$dir/err" || { echo "SAVETO:$name: status $rc: $(cat "$dir/err")" >&2; return 1; }
  done
  [ "$(ls "$dir" | sort | tr '\n' ' ')" = "err talonex.INI talonex.com talonex.exe talonex.log " ]
}
check "SAVETO:COM1.rcp, AUX, aux.csv, LPT1 and the like are refused as devices" ports
# Six jobs at once in one folder share its settings file: none fails on it; where none changes the
# settings the file is not written again, where some give a SPEED it is kept.
jobs_at_once() {
  programs_in jobs
  local dir="$work/jobs" j
  (cd "$dir" && wine talonex.com LOADFROM:"$sample_win" SAVETO:first.rcp) >/dev/null 2>&1 || return 1
  local inode settings
  inode="$(stat -c %i "$dir/talonex.INI")" settings="$(cat "$dir/talonex.INI")"
  six() {  # six [SPEED]: the jobs, every other one given SPEED
    local pids=() failed=0 speed
    for j in 0 1 2 3 4 5; do
      speed=()
      [ -n "${1:-}" ] && [ $((j % 2)) = 0 ] && speed=(SPEED:"$1")
      (cd "$dir" && wine talonex.com LOADFROM:"$sample_win" SAVETO:"out$j.rcp" "${speed[@]}") >"$dir/job$j.out" 2>&1 &
      pids+=($!)
    done
    for j in 0 1 2 3 4 5; do wait "${pids[$j]}" || { failed=1; cat "$dir/job$j.out" >&2; }; done
    for j in 0 1 2 3 4 5; do cmp -s "$dir/out$j.rcp" "$ROOT/examples/sample.rcp" || failed=1; done
    return "$failed"
  }
  six && [ "$(stat -c %i "$dir/talonex.INI")" = "$inode" ] && [ "$(cat "$dir/talonex.INI")" = "$settings" ] &&
    six 9600 && grep -q "^Speed=9600" "$dir/talonex.INI" && [ ! -s "$dir/talonex.log" ]
}
check "six jobs at once share the settings file (written only when a job changes it)" jobs_at_once

echo "=== Windows: downloads through Wine's COM ports ==="
LINUX_BUILD="${TALONEX_BUILD_DIR:-$ROOT/build}"
if [ ! -x "$LINUX_BUILD/ecr-sim" ] || [ ! -x "$LINUX_BUILD/mkarchive" ] || [ ! -x "$LINUX_BUILD/talonex" ]; then
  talonex_install_missing
  cmake -S "$ROOT" -B "$LINUX_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
  cmake --build "$LINUX_BUILD" --parallel "$JOBS" --target ecr-sim mkarchive talonex
fi
# A journal of 256 KiB: the sample's header, then its receipts over and over.
{
  grep -E '^header' "$ROOT/examples/sample.txt"
  body="$(grep -vE '^header' "$ROOT/examples/sample.txt")"
  for _ in $(seq 102); do printf '%s\n' "$body"; done
} >"$work/large.txt"
"$LINUX_BUILD/mkarchive" "$work/large.txt" "$work/large.bin" >/dev/null
"$LINUX_BUILD/talonex" LOADFROM:"$work/large.bin" SAVETO:"$work/large-linux.rcp" </dev/null >/dev/null 2>&1

# The other export formats of the sample: byte for byte what the Linux build writes (both under a
# locale whose decimal separator is ".").
format() {
  local f="$1"
  (cd "$work" && LC_ALL=C wine talonex.com LOADFROM:"$(winepath -w "$ROOT/examples/sample.bin")" \
    SAVETO:"sample-$f.out" FORMAT:"$f") &&
    LC_ALL=C "$LINUX_BUILD/talonex" LOADFROM:"$ROOT/examples/sample.bin" SAVETO:"$work/sample-$f.linux" \
      FORMAT:"$f" </dev/null >/dev/null 2>&1 &&
    cmp "$work/sample-$f.out" "$work/sample-$f.linux"
}
for f in CSV JSONL OVERVIEW; do
  check "FORMAT:$f of the sample archive equals the Linux build's" format "$f"
done

# A month of daily downloads (tests/common/month) as one journal: the program expands the pattern
# itself, as Windows programs do, and orders the names without regard to case.
mkdir -p "$work/june" "$work/order"
for description in "$ROOT"/tests/common/month/*.txt; do
  "$LINUX_BUILD/mkarchive" "$description" "$work/june/$(basename "$description" .txt).bin" >/dev/null
done
cp "$work/june/40117723-2024-06-02.bin" "$work/order/Day2.bin"
cp "$work/june/40117723-2024-06-01.bin" "$work/order/day1.bin"
cp "$work/june/40117723-2024-06-03.bin" "$work/order/DAY3.bin"
month_csv() {
  (cd "$work" && LC_ALL=C wine talonex.com 'LOADFROM:june\40117723-2024-06-*.bin' SAVETO:june-win.csv FORMAT:CSV) &&
    (cd "$work" && LC_ALL=C "$LINUX_BUILD/talonex" 'LOADFROM:june/40117723-2024-06-*.bin' SAVETO:june-linux.csv \
      FORMAT:CSV </dev/null >/dev/null 2>&1) &&
    # The file column names the file as the pattern gave it: with the system's separator.
    cmp <(tr '\\' / <"$work/june-win.csv") "$work/june-linux.csv"
}
check "a pattern: the month's sales table equals the Linux build's (each receipt once, the file column)" month_csv
month_overview() {
  (cd "$work" && wine talonex.com LOADFROM:june SAVETO:june-win.txt FORMAT:OVERVIEW) &&
    (cd "$work" && "$LINUX_BUILD/talonex" LOADFROM:june SAVETO:june-linux.txt FORMAT:OVERVIEW </dev/null >/dev/null 2>&1) &&
    cmp "$work/june-win.txt" "$work/june-linux.txt"
}
check "a folder: the month's overview (its files and what lies between them) equals the Linux build's" month_overview
name_order() {
  (cd "$work" && wine talonex.com 'LOADFROM:order\*.bin' SAVETO:order.jsonl FORMAT:JSONL) &&
    [ "$(grep -o '"file":"[^"]*"' "$work/order.jsonl" | tr '\n' ' ')" = \
      '"file":"order\\day1.bin" "file":"order\\Day2.bin" "file":"order\\DAY3.bin" ' ]
}
check "names in order without regard to case: day1.bin, Day2.bin, DAY3.bin" name_order
no_match() {
  local rc=0
  (cd "$work" && wine talonex.com 'LOADFROM:june\40117723-2024-08-*.bin' SAVETO:none.csv) >/dev/null 2>"$work/nomatch.err" || rc=$?
  [ "$rc" = 1 ] && [ ! -e "$work/none.csv" ] &&
    grep -q 'No file matches "june\\40117723-2024-08-\*.bin"' "$work/nomatch.err"
}
check "a pattern that matches nothing fails the job, naming it" no_match

# The network ports' server: ser2net (running on Linux) with a configuration of the step's own.
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
# ser2net_on DIR SCHEME DEVICE: ser2net on 127.0.0.1 and a free port (ser2net_port) in front of DEVICE,
# with a telnet(rfc2217) accepter for SCHEME rfc2217, a raw one otherwise; ser2net_off ends it by its
# process id.
ser2net_on() {
  local dir="$1" scheme="$2" device="$3"
  ser2net_port="$(free_port)"
  local accepter="tcp,127.0.0.1,$ser2net_port"
  [ "$scheme" = rfc2217 ] && accepter="telnet(rfc2217),$accepter"
  printf 'connection: &register\n  accepter: %s\n  connector: serialdev,%s,9600n81,local\n' \
    "$accepter" "$device" >"$dir/ser2net.yaml"
  ser2net -d -u -c "$dir/ser2net.yaml" -P "$dir/ser2net.pid" >"$dir/ser2net.out" 2>&1 &
  ser2net_pid=$!
  for _ in $(seq 100); do
    grep -q "$(printf ':%04X 00000000:0000 0A' "$ser2net_port")" /proc/net/tcp && break
    sleep 0.05
  done
}
ser2net_off() {
  kill "$ser2net_pid" 2>/dev/null || true
  wait "$ser2net_pid" 2>/dev/null || true
  ser2net_pid=""
}
# download NAME PORT SPEED ARCHIVE [ecr-sim options...]: the register sends ARCHIVE into a fresh
# pseudo-terminal while talonex.com reads it in batch mode in a folder of its own ($work/NAME:
# out.rcp, talonex.log, talonex.out, rc). PORT is a COM port (the terminal behind it), or rfc2217 or
# socket: the terminal behind ser2net on 127.0.0.1, read through that scheme with Winsock.
download() {
  local name="$1" port="$2" speed="$3" archive="$4"; shift 4
  local dir="$work/$name"
  rm -rf "$dir" && mkdir -p "$dir"
  cp "$BUILD/talonex/talonex.com" "$dir/"
  "$LINUX_BUILD/ecr-sim" --wait 60 "$@" "$archive" >"$dir/sim.out" 2>"$dir/sim.err" &
  local sim=$!
  for _ in $(seq 100); do [ -s "$dir/sim.out" ] && break; sleep 0.1; done
  if [ "$port" = rfc2217 ] || [ "$port" = socket ]; then
    ser2net_on "$dir" "$port" "$(head -1 "$dir/sim.out")"
    port="$port://127.0.0.1:$ser2net_port"
  else
    ln -sfn "$(head -1 "$dir/sim.out")" "$link"
  fi
  local rc=0
  (cd "$dir" && timeout 180 wine talonex.com SAVETO:out.rcp COMPORTNAME:"$port" SPEED:"$speed") \
    >"$dir/talonex.out" 2>&1 </dev/null || rc=$?
  echo "$rc" >"$dir/rc"
  [ -z "${ser2net_pid:-}" ] || ser2net_off
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
}
# The job succeeded and wrote the export EXPECTED.
exported() {
  local dir="$work/$1"
  [ "$(cat "$dir/rc")" = 0 ] && cmp "$dir/out.rcp" "$2" || { tail -5 "$dir/talonex.out" "$dir/talonex.log" 2>/dev/null; false; }
}
# The job failed with MESSAGE in its log and wrote no export.
failed_with() {
  local dir="$work/$1"
  [ "$(cat "$dir/rc")" = 1 ] && [ ! -e "$dir/out.rcp" ] && grep -q "$2" "$dir/talonex.log" ||
    { tail -5 "$dir/talonex.out" "$dir/talonex.log" 2>/dev/null; false; }
}
sample="$ROOT/examples/sample.bin"
download good COM1 38400 "$sample"
check "a good journal on COM1: the export equals the Linux one" exported good "$ROOT/examples/sample.rcp"
download com12 COM12 38400 "$sample"
check "a good journal on COM12 (\\\\.\\ prefix)" exported com12 "$ROOT/examples/sample.rcp"
download silence COM1 38400 "$sample" --pause-after 0 --pause 15000
check "a silent line: \"Not enough bytes !\"" failed_with silence "Not enough bytes !"
download checksum COM1 38400 "$sample" --wrong-checksum
check "a wrong check sum: \"Invalid check sum !\"" failed_with checksum "Invalid check sum !"
download pause COM1 38400 "$sample" --pause-after 1000 --pause 1500
check "a pause over a second ends the transmission (check sum fails)" failed_with pause "Invalid check sum !"
download bursts COM1 38400 "$sample" --chunk 100 --chunk-pause 800
check "bursts under a second apart are one transmission" exported bursts "$ROOT/examples/sample.rcp"
download large COM1 115200 "$work/large.bin" --pace 115200
check "256 KiB at 115200 bit/s: the export equals the Linux one" exported large "$work/large-linux.rcp"

download net-rfc2217 rfc2217 115200 "$sample"
check "rfc2217:// through ser2net: the sample's export equals the Linux one" exported net-rfc2217 "$ROOT/examples/sample.rcp"
download net-large rfc2217 115200 "$work/large.bin" --pace 115200
check "rfc2217:// through ser2net: 256 KiB at 115200 bit/s equals the Linux export" exported net-large "$work/large-linux.rcp"
download net-socket socket 9600 "$sample"
check "socket:// through ser2net: the sample's export equals the Linux one" exported net-socket "$ROOT/examples/sample.rcp"
network_refused() {
  local dir="$work/net-refused" port
  rm -rf "$dir" && mkdir -p "$dir" && cp "$BUILD/talonex/talonex.com" "$dir/"
  port="$(free_port)"
  local rc=0
  (cd "$dir" && timeout 60 wine talonex.com SAVETO:out.rcp COMPORTNAME:"rfc2217://127.0.0.1:$port") \
    >"$dir/talonex.out" 2>&1 </dev/null || rc=$?
  echo "$rc" >"$dir/rc"
}
network_refused
check "a refused network port: the message names the address" failed_with net-refused "Unable to connect to rfc2217://127.0.0.1:.*refused"

echo "=== Windows: the window of talonex.exe under Wine ==="
# The driver (tools/win32-drive) starts talonex.exe in a folder of the scenario's own (its settings,
# log and user folders there) and uses the window from outside as a user does; it says on standard
# error what failed, after which steps. Wine draws the windows' captions itself (no window manager).
drive="$BUILD/talonex/win32-drive.exe"
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
# window_folder NAME: a fresh folder $work/window-NAME with talonex.exe and the sample archive.
window_folder() {
  local dir="$work/window-$1"
  rm -rf "$dir" && mkdir -p "$dir"
  cp "$BUILD/talonex/talonex.exe" "$ROOT/examples/sample.bin" "$dir/"
}
# drive NAME SCENARIO ARGS...: the driver's scenario on the program in the folder of NAME.
drive() {
  local dir="$work/window-$1" scenario="$2"; shift 2
  local rc=0
  (cd "$dir" && on_display timeout 300 wine "$drive" "$scenario" talonex.exe "$@") >"$dir/drive.out" 2>&1 || rc=$?
  # Wine's own remark when a file dialog looks at the drive of / is no failure.
  grep -v "FS volume label" "$dir/drive.out" >&2 || true
  return $rc
}
# in_locale NAME COMMAND...: the command under the locale NAME.UTF-8 (Wine's user locale and UI
# language follow it), compiled into a folder of ours once (LOCPATH: the machine needs no generated
# locales).
locales="$BUILD/locale"
in_locale() {
  local name="$1"; shift
  [ -d "$locales/$name.UTF-8" ] || { mkdir -p "$locales" && localedef -i "$name" -f UTF-8 "$locales/$name.UTF-8" >/dev/null 2>&1; } || true
  LOCPATH="$locales" LANG="$name.UTF-8" LC_ALL="" "$@"
}
# The view writes dates, times and amounts by the user's regional settings. The text of both windows is
# compared under French ones, where Wine and glibc agree on them (03/06/2024 07:42:00, 7,87); under
# English, Wine writes 6/3/2024 7:42:00 AM and the C locale 06/03/24 07:42:00.
french() { in_locale fr_FR "$@"; }
# What the Linux window makes of the sample: its .txt, and its view's coloured text.
linux_window="$work/window-linux"
rm -rf "$linux_window" && mkdir -p "$linux_window"
if [ ! -x "$LINUX_BUILD/talonex-window-file" ]; then
  cmake -S "$ROOT" -B "$LINUX_BUILD" >/dev/null
  cmake --build "$LINUX_BUILD" --parallel "$JOBS" --target talonex-window-file
fi
linux_window_file() {  # FILE OPTIONS...: the Linux window opens FILE (offscreen)
  QT_QPA_PLATFORM=offscreen timeout 60 "$LINUX_BUILD/talonex-window-file" "$@" </dev/null >/dev/null 2>&1
}
check "the Linux window's .txt and coloured text of the sample, to compare with" \
  french linux_window_file "$ROOT/examples/sample.bin" --save "$linux_window/sample.txt" --runs "$linux_window/sample.runs"
# same_file WINDOWS LINUX: the files are equal; else the first lines that differ.
same_file() {
  cmp -s "$1" "$2" || { diff "$1" "$2" | head -8 >&2; false; }
}

window_folder start
check "talonex.exe without a job: one main window \"Talonex v1.0.5\" with its icon, menus File, Edit, View, Help, the read button, the Port and Speed lists" \
  drive start window "Talonex v1.0.5" "&File" "&Edit" "&View" "&Help"

window_folder files
check "the window: File > Open of the sample, Save As .txt and .rtf, Export" \
  french drive files files sample.bin sample.txt sample.rtf sample.rcp
check "the window's .txt of the sample equals the Linux window's" \
  same_file "$work/window-files/sample.txt" "$linux_window/sample.txt"
rtf_colours() {
  linux_window_file "$work/window-files/sample.rtf" --runs "$work/window-files/sample-rtf.runs" &&
    same_file "$work/window-files/sample-rtf.runs" "$linux_window/sample.runs"
}
check "the window's .rtf of the sample opens in the Linux window with the same text and colours" rtf_colours
check "the window's Export of the sample equals examples/sample.rcp" \
  same_file "$work/window-files/sample.rcp" "$ROOT/examples/sample.rcp"

# register NAME ARCHIVE [ecr-sim options...]: the register on a fresh pseudo-terminal behind COM1
# sends ARCHIVE once the window opens the port; register_off ends it.
register() {
  local dir="$work/window-$1" archive="$2"; shift 2
  "$LINUX_BUILD/ecr-sim" --wait 120 "$@" "$archive" >"$dir/sim.out" 2>"$dir/sim.err" &
  register_pid=$!
  for _ in $(seq 100); do [ -s "$dir/sim.out" ] && break; sleep 0.1; done
  ln -sfn "$(head -1 "$dir/sim.out")" "$link"
}
register_off() {
  kill "$register_pid" 2>/dev/null || true
  wait "$register_pid" 2>/dev/null || true
}
window_folder download
register download "$sample"
check "the window: a download on COM1, then File > Exit asks \"Save the journal?\" and ends on Discard" \
  french drive download download COM1 38400 journal.txt "Save the journal?"
register_off
check "the window's downloaded journal shows the sample's text (its .txt equals the Linux window's)" \
  same_file "$work/window-download/journal.txt" "$linux_window/sample.txt"

window_folder cancel
register cancel "$sample" --pause-after 0 --pause 30000
check "the window: Cancel in the status window while nothing arrives; the journal opened before stays, the window usable" \
  drive cancel cancel COM1 38400 sample.bin
register_off

window_folder checksum
register checksum "$sample" --wrong-checksum
check "the window: a wrong check sum gives \"Invalid check sum !\" with its hint" \
  drive checksum error COM1 38400 "Invalid check sum !" \
  "Check that the speed set on the register is the one chosen here, and the cable; then read again."
register_off

# The notice above the view, as the screen shows it (not as the window would paint it when asked).
window_folder notice
register notice "$sample" --wrong-checksum
check "the window: after a wrong check sum the notice bar shows its colour and text on the screen, also after a menu and a window covered it, and maximized" \
  drive notice notice COM1 38400
register_off

# The window's "Network port...": the register behind ser2net on 127.0.0.1, read over RFC 2217.
window_folder network
register network "$sample"
ser2net_on "$work/window-network" rfc2217 "$(head -1 "$work/window-network/sim.out")"
check "the window: \"Network port...\" refuses a malformed address, then reads the journal through rfc2217:// from ser2net" \
  french drive network network "rfc2217://127.0.0.1:$ser2net_port" 115200 journal.txt
ser2net_off
register_off
check "the window's journal read over the network shows the sample's text (its .txt equals the Linux window's)" \
  same_file "$work/window-network/journal.txt" "$linux_window/sample.txt"

# Bulgarian: the user's UI language of Wine follows LANG. The menus are the translations of the Linux
# window's (translations/talonex_bg.ts, context TfmMain).
bulgarian() { in_locale bg_BG "$@"; }
window_folder bulgarian
for menu in File Edit View Help; do
  sed -n '/<name>TfmMain<\/name>/,/<\/context>/p' "$ROOT/translations/talonex_bg.ts" |
    sed -n "s|.*<source>&amp;$menu</source><translation>\(.*\)</translation>.*|\1|p" | sed 's/&amp;/\&/g'
done >"$work/window-bulgarian/menus.txt"
menus_translated() {
  [ "$(grep -c . "$work/window-bulgarian/menus.txt")" = 4 ] && ! grep -qx '&File' "$work/window-bulgarian/menus.txt" ||
    { echo "no Bulgarian translations of the menus in translations/talonex_bg.ts" >&2; false; }
}
bulgarian_window() { menus_translated && bulgarian drive bulgarian window "Talonex v1.0.5" @menus.txt; }
check "the window under a Bulgarian UI language: the menus in Bulgarian (talonex_bg.ts)" bulgarian_window

window_folder placement
check "the window's remembered place: kept at another scale it starts as big on the screen; an old file's pixels count as 96 dpi" \
  drive placement placement

# The keys, typed on the step's keyboard (a Latin layout): the labels' access keys reach their lists, a
# menu's key opens it and an item's letter gives its command; under a Bulgarian UI the English letters
# reach the same beside the Cyrillic ones.
window_folder keys
check "the window's keys: Alt+P and Alt+S reach the Port and Speed lists; Alt+F O, Alt+E F, Alt+H A show Open, Find and About; Alt+V opens View" \
  drive keys keys
window_folder keys-bg
check "the Bulgarian window's Latin access keys: the same keys reach the same lists, menus and items" \
  bulgarian drive keys-bg keys

# The screenshots of the documentation, English and Bulgarian, with the sample opened: taken on every
# run (in $work/window-shot-*), copied to docs/screenshot-windows-*.png with TALONEX_UPDATE_SCREENSHOTS=1.
screenshot() {  # LANGUAGE [env prefix...]
  local language="$1"; shift
  window_folder "shot-$language"
  "$@" drive "shot-$language" screenshot sample.bin window.png about.png || return
  if [ "${TALONEX_UPDATE_SCREENSHOTS:-0}" = 1 ]; then
    cp "$work/window-shot-$language/window.png" "$ROOT/docs/screenshot-windows-$language.png"
  fi
}
check "screenshot of the window with the sample (docs/screenshot-windows-en.png)" screenshot en
check "screenshot of the Bulgarian window with the sample (docs/screenshot-windows-bg.png)" screenshot bg bulgarian
# View > Journal overview... of the sample: its table as the screen shows it ($work/window-overview).
overview_window() {
  window_folder overview
  drive overview overview sample.bin overview.png
}
check "the overview window of the sample, as the screen shows it (window-overview/overview.png)" overview_window

# Several files as one journal: named on the command line, and picked together in File > Open;
# shown in the order of their names without regard to case, the caption naming the first.
several_window() {
  window_folder several
  local dir="$work/window-several"
  cp "$work/order/Day2.bin" "$work/order/day1.bin" "$work/order/DAY3.bin" "$dir/"
  drive several several " - day1.bin (+2)" several.csv overview.png DAY3.bin Day2.bin day1.bin &&
    # The last column of each row (after "," or ";", by the regional settings) without its folder.
    [ "$(tail -n +2 "$dir/several.csv" | tr -d '\r' | sed 's/.*[,;]//; s/.*[\\/]//' | uniq | tr '\n' ' ')" = \
      "day1.bin Day2.bin DAY3.bin " ]
}
check "the window: three files named on the command line and picked together in Open are one journal (caption \"day1.bin (+2)\"), exported with each row's file" several_window

if ((${#failed[@]})); then
  echo "Windows: FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "Windows: all passed"
