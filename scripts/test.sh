#!/usr/bin/env bash
# Installs what is needed, builds the test build (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALVORO_SANITIZE=ON
cmake --build "$build"
# The fuzz targets (frames and every file reader) run for a bounded time and
# fail on any finding.
if [[ -x "$root/fuzz/run.sh" ]]; then
  bash "$root/fuzz/run.sh" > "$build/fuzz.log" 2>&1 || { tail -50 "$build/fuzz.log"; exit 1; }
  echo "fuzz: no finding (log in $build/fuzz.log)"
fi
cd "$build"
ctest --output-on-failure -j "$(nproc)"
