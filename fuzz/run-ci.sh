#!/usr/bin/env bash
# CI: builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each for a bounded time
# from its seed corpus. A crash, a hang (one input over 10 s), a leak or a failed check fails the
# run; the input that did it is kept under the build folder and named at the end.
#   TALONEX_FUZZ_SECONDS   seconds per target (default 60)
#   TALONEX_FUZZ_TARGETS   targets to run (default: all), e.g. "rtf_reader ini"
#   TALONEX_BUILD_DIR      build folder (default build-fuzz-ci)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export TALONEX_ROOT="$ROOT"
# shellcheck source=../scripts/setup.sh
source "$ROOT/scripts/setup.sh"
talonex_install_missing clang libclang-rt-14-dev

BUILD="${TALONEX_BUILD_DIR:-$ROOT/build-fuzz-ci}"
SECONDS_PER_TARGET="${TALONEX_FUZZ_SECONDS:-60}"
ALL_TARGETS="archive_export archive_view rtf_reader text_load ini cmdline archive_description telnet_stream network_address"
TARGETS="${TALONEX_FUZZ_TARGETS:-$ALL_TARGETS}"

CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DTALONEX_FUZZ=ON -DTALONEX_WERROR=ON \
  -DTALONEX_SANITIZE=address,undefined -DTALONEX_BUILD_GUI=OFF -DTALONEX_BUILD_TESTS=OFF \
  -DTALONEX_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)" --target $(for t in $TARGETS; do echo "fuzz_$t"; done)

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
summary=()
for t in $TARGETS; do
  echo "=== fuzz_$t: ${SECONDS_PER_TARGET} s ==="
  work="$BUILD/fuzz-work/$t"
  rm -rf "$work" && mkdir -p "$work/corpus" "$work/artifacts"
  dict=()
  [ -f "$ROOT/fuzz/dict/$t.dict" ] && dict=(-dict="$ROOT/fuzz/dict/$t.dict")
  set +e
  "$BUILD/fuzz_$t" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "${dict[@]}" \
    "$work/corpus" "$ROOT/fuzz/corpus/$t" >"$work/log" 2>&1
  rc=$?
  set -e
  last=$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE|INITED)' "$work/log" | tail -1 || true)
  execs=$(sed -n 's/^stat::average_exec_per_sec:[[:space:]]*//p' "$work/log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\).*/cov \1 ft \2/p' <<<"$last")
  summary+=("fuzz_$t: rc=$rc, ${execs:-?} exec/s, ${cov:-no coverage line}")
  if [ $rc -ne 0 ]; then
    failed+=("fuzz_$t")
    grep -E 'ERROR|check failed|SUMMARY|Test unit written|runtime error' "$work/log" | head -20 || true
    echo "log: $work/log"
  fi
done
echo "=== fuzz summary ==="
printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "FAILED: ${failed[*]} (inputs under $BUILD/fuzz-work/<target>/artifacts)" >&2
  exit 1
fi
