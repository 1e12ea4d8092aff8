#!/usr/bin/env bash
# Installs what is needed, builds the program, lays out its folder and starts it.
# The program folder (default ~/Talvoro, or $TALVORO_HOME) holds the executable,
# its ini file and every data file; a rebuild replaces only the executable and
# the files shipped with it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
home=${TALVORO_HOME:-$HOME/Talvoro}
bash "$root/scripts/deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORO_TESTS=OFF
cmake --build "$build"
cmake --install "$build" --prefix "$home" >/dev/null
# A fresh program folder runs on the simulated radio (its driver library) in
# English; the configuration dialog switches to a real radio.
if [[ ! -e "$home/Talvoro.ini" ]]; then
  bash "$root/scripts/seed-ini.sh" > "$home/Talvoro.ini"
fi
exec "$home/Talvoro" "$@"
