#!/usr/bin/env bash
# Start-up and polling cost of the program on the simulated radio.
#   bench/startup.sh [--first-frequency] [BUILD]
#   (BUILD: a release build, default build/release)
# First, three starts on talvoro-sim as it serves by default (a pseudo-terminal
# at 19200 baud, 5 ms turnaround: five frequency reads take under 105 ms, so
# the speed test runs a second time): the wall time from the start of the
# process to the first frequency shown on the visible front panel; target
# under 3.5 s. --first-frequency stops there.
# Then, for each link kind (talvoro-sim on a pseudo-terminal at 19200 baud with a
# 15 ms turnaround, and the SimRadio.so driver library with 15 ms answers) it
# starts the program in a fresh program folder under the offscreen platform and prints:
#   - the wall time from the start of the process to the first frequency shown
#     on the visible front panel (after the speed test);
#   - the CPU time the process spent until then (its own work; the rest of the
#     wall time is waiting: the speed test, the reads and the radio's answers);
#   - the CPU time per second of wall time while polling (over 10 s); target
#     under 1.5 % of one core, 2 % with the heavy polling.
# Each link kind runs twice: with the polling a fresh folder gives, and
# ("-heavy") with the heaviest polling: "CurrentSet"/"SMeterON" = 1 (S-meter
# and squelch reads) and "CurrentSet"/"Polling" = 1 (every switch read in turn).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
first_only=0
if [[ ${1:-} == --first-frequency ]]; then first_only=1; shift; fi
build=$(realpath "${1:-$root/build/release}")
for f in app/Talvoro tools/talvoro-sim Drivers/SimRadio.so; do
  [[ -e "$build/$f" ]] || { echo "missing $build/$f (build it first: bash scripts/run.sh builds build/release)" >&2; exit 2; }
done
tick=$(getconf CLK_TCK)
work=$(mktemp -d)
sim=""; prog=""
cleanup() {
  [[ -n "$prog" ]] && kill -TERM "$prog" 2>/dev/null && wait "$prog" 2>/dev/null || true
  [[ -n "$sim" ]] && kill -TERM "$sim" 2>/dev/null && wait "$sim" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Polling cost target, % of one core: the heavy set-up polls more.
poll_target() { [[ $1 == *-heavy ]] && echo 2 || echo 1.5; }

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
now_ms() { date +%s%3N; }

# launch NAME: starts the program on the ini in $work/NAME and the profile in
# $work/config/NAME, and returns once the front panel shows a frequency, with
# $prog, $start and $shown set.
launch() {
  local name=$1 folder="$work/$1"
  cp "$build/app/Talvoro" "$root/app/English.lng" "$folder/"
  mkdir -p "$folder/Drivers" "$work/config/$name" "$work/runtime"
  chmod 700 "$work/runtime"
  cp "$build/Drivers/SimRadio.so" "$folder/Drivers/"
  local dump="$folder/panel.txt"
  start=$(now_ms)
  XDG_CONFIG_HOME="$work/config/$name" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
    TALVORO_PANEL_DUMP="$dump" TALVORO_SIM_DRIVER_DELAY=15 "$folder/Talvoro" > "$folder/out.log" 2>&1 &
  prog=$!
  until grep -q '^id1000=[0-9]' "$dump" 2>/dev/null && grep -q '^shown=1' "$dump"; do
    kill -0 "$prog" 2>/dev/null || { echo "$name: the program ended"; cat "$folder/out.log"; return 1; }
    sleep 0.005
  done
  shown=$(now_ms)
}

stop() {
  kill -TERM "$prog"; wait "$prog" 2>/dev/null || true; prog=""
}

run() {   # run NAME: start, then the polling's cost
  local name=$1
  launch "$name"
  local startCpu; startCpu=$(cpu_ticks "$prog")
  sleep 2   # past the start-up reads
  local c0 t0 c1 t1
  c0=$(cpu_ticks "$prog"); t0=$(now_ms)
  sleep 10
  c1=$(cpu_ticks "$prog"); t1=$(now_ms)
  stop
  awk -v n="$name" -v wall=$((shown - start)) -v cpu="$startCpu" -v tk="$tick" \
      -v dc=$((c1 - c0)) -v dt=$((t1 - t0)) -v poll="$(poll_target "$name")" 'BEGIN {
    own = cpu * 1000 / tk
    printf "%-12s first frequency after %5d ms; own CPU %4d ms (target < 300 ms: %s), waiting %5d ms\n",
           n, wall, own, own < 300 ? "ok" : "MISSED", wall - own
    pct = dc * 100000 / tk / dt
    printf "%-12s polling costs %.2f%% of one core (target < %.1f%%: %s)\n", n, pct, poll, pct < poll ? "ok" : "MISSED"
  }'
}

ini() {   # ini FOLDER LINES...: a fresh Talvoro.ini with CRLF line ends
  local folder=$1; shift
  mkdir -p "$folder"
  printf '%s\r\n' "$@" > "$folder/Talvoro.ini"
}

heavy=('[CurrentSet]' 'SMeterON=1' 'Polling=1')

# The pseudo-terminal link: COM7 mapped to the simulator's slave.
pty_ini=('[Setup]' 'Language=English.lng' 'Porta=7' 'Baud=19200' 'Indirizzo=88' 'RTX=2' '36OFF=1'
         '[AudioRecorder]' 'Abilitato=0')
serve() {   # serve [OPTIONS...]: a new talvoro-sim (the last one stopped) in $sim, its slave in $pty
  if [[ -n "$sim" ]]; then kill -TERM "$sim"; wait "$sim" 2>/dev/null || true; sim=""; fi
  coproc SIM { exec "$build/tools/talvoro-sim" --baud 19200 "$@"; }
  sim=$SIM_PID
  read -r pty <&"${SIM[0]}"
}
map_pty() {   # map_pty NAME: COM7 is $pty in NAME's profile
  mkdir -p "$work/config/$1/Quenbel/Talvoro"
  printf '[Ports]\nCOM7=%s\n' "$pty" > "$work/config/$1/Quenbel/Talvoro/profile.ini"
}

# The first frequency, three starts on the simulator's own pace.
serve
for n in 1 2 3; do
  name=first-$n
  map_pty "$name"
  ini "$work/$name" "${pty_ini[@]}"
  launch "$name"
  stop
  awk -v n="$name" -v wall=$((shown - start)) 'BEGIN {
    printf "%-12s first frequency after %5d ms (target < 3500 ms: %s)\n", n, wall, wall < 3500 ? "ok" : "MISSED"
  }'
done
if (( first_only )); then exit 0; fi

serve --turnaround 15
for name in pty pty-heavy; do
  map_pty "$name"
done
ini "$work/pty" "${pty_ini[@]}"
run pty
ini "$work/pty-heavy" "${pty_ini[@]}" "${heavy[@]}"
run pty-heavy

driver_ini=('[Setup]' 'Language=English.lng' 'Driver=SimRadio.so - Simulated radio' 'Indirizzo=88' 'RTX=2'
            '36OFF=1' '[AudioRecorder]' 'Abilitato=0')
ini "$work/driver" "${driver_ini[@]}"
run driver
ini "$work/driver-heavy" "${driver_ini[@]}" "${heavy[@]}"
run driver-heavy
