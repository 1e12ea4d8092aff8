#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz and runs each for a bounded
# time (FUZZ_SECONDS, default 60). Exits non-zero on any finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
seconds="${FUZZ_SECONDS:-60}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORO_FUZZ=ON >/dev/null
cmake --build "$build" --target civ_frame_fuzz

# Seeds: answers of the radio, an echo, noise, and a frame that never ends.
corpus="$build/corpus/civ_frame"
mkdir -p "$corpus" "$build/artifacts"
printf '\xfe\xfe\xe0\x58\x03\x00\x00\x25\x14\x00\xfd' >"$corpus/frequency"
printf '\xfe\xfe\xe0\x58\x02\x00\x00\x03\x00\x00\x2d\x00\x00\x00\x70\x04\xfd' >"$corpus/band-edges"
printf '\xfe\xfe\x58\xe0\x03\xfd\xfe\xfe\xe0\x58\x04\x01\x01\xfd' >"$corpus/echo-and-mode"
printf '\xfe\xfe\xe0\x58\x15\x02\x01\x20\xfd\xfe\xfe\xe0\x58\x0c\x00\x60\x00\xfd' >"$corpus/smeter-offset"
printf '\x00\x13\x11\xfd\xfe\x00\xfe\xfe\xe0\x58\xfb\xfd' >"$corpus/noise"
{ printf '\xfe\xfe\xe0\x58'; head -c 300 /dev/zero; printf '\xfd'; } >"$corpus/overlong"

ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  "$build/fuzz/civ_frame_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/artifacts/" "$corpus"
