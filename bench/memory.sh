#!/usr/bin/env bash
# Resident memory of the program on the simulated radio.
#   bench/memory.sh [BUILD] [SECONDS]   (BUILD: a release build, default
#                                         build/release; SECONDS default 60)
# The program (app/Talvoro, with its sound module TalvoroAudio.so beside it as
# the install lays them out) starts in a fresh program folder under the
# offscreen platform, on talvoro-sim on a pseudo-terminal (19200 baud, 15 ms
# turnaround), twice: with no memory window, and with both memory windows
# open at start-up ("CurrentSet"/"OnMemGrid" and "OnMemGridRadio" = 1). After
# SECONDS from the first frequency shown it prints VmRSS (anonymous, file and
# shared memory parts from /proc/PID/status) against the target: at most
# 40 MB with the memory windows open. TALVORO_WRAP, when set, is put before
# the program's command (such as "heaptrack -o /tmp/talvoro"): the figures are
# then the wrapper's, its own output what counts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
seconds=${2:-60}
target_kb=$((40 * 1024))
for f in app/Talvoro app/TalvoroAudio.so tools/talvoro-sim; do
  [[ -e "$build/$f" ]] || { echo "missing $build/$f (build it first)" >&2; exit 2; }
done
work=$(mktemp -d)
sim=""; prog=""
cleanup() {
  [[ -n "$prog" ]] && kill -TERM "$prog" 2>/dev/null && wait "$prog" 2>/dev/null || true
  [[ -n "$sim" ]] && kill -TERM "$sim" 2>/dev/null && wait "$sim" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

status_kb() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }

run() {   # run NAME INI-LINES...
  local name=$1 folder="$work/$1"; shift
  mkdir -p "$folder" "$work/config/$name/Quenbel/Talvoro" "$work/runtime"
  chmod 700 "$work/runtime"
  printf '[Ports]\nCOM7=%s\n' "$pty" > "$work/config/$name/Quenbel/Talvoro/profile.ini"
  printf '%s\r\n' "$@" > "$folder/Talvoro.ini"
  cp "$build/app/Talvoro" "$build/app/TalvoroAudio.so" "$root/app/English.lng" "$folder/"
  local dump="$folder/panel.txt"
  XDG_CONFIG_HOME="$work/config/$name" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
    TALVORO_PANEL_DUMP="$dump" ${TALVORO_WRAP:-} "$folder/Talvoro" > "$folder/out.log" 2>&1 &
  prog=$!
  until grep -q '^id1000=[0-9]' "$dump" 2>/dev/null && grep -q '^shown=1' "$dump"; do
    kill -0 "$prog" 2>/dev/null || { echo "$name: the program ended"; cat "$folder/out.log"; return 1; }
    sleep 0.05
  done
  sleep "$seconds"
  local rss anon file shmem
  rss=$(status_kb "$prog" VmRSS); anon=$(status_kb "$prog" RssAnon)
  file=$(status_kb "$prog" RssFile); shmem=$(status_kb "$prog" RssShmem)
  # The ten largest mappings by resident size (a file, or [heap] and anonymous).
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = NF >= 6 ? $6 : "[anonymous]" } $1 == "Rss:" { rss[name] += $2 }
       END { for (n in rss) printf "%8.1f MB  %s\n", rss[n] / 1024, n }' "/proc/$prog/smaps" |
    sort -rn | head -10 | sed "s/^/  $name /"
  kill -TERM "$prog"; wait "$prog" 2>/dev/null || true; prog=""
  awk -v n="$name" -v s="$seconds" -v rss="$rss" -v a="$anon" -v f="$file" -v sh="$shmem" -v t="$target_kb" '
    BEGIN {
      printf "%-14s VmRSS after %d s: %.1f MB (anonymous %.1f, files %.1f, shared %.1f)", n, s, rss / 1024,
             a / 1024, f / 1024, sh / 1024
      if (n ~ /windows/) printf " (target at most %.0f MB: %s)", t / 1024, rss <= t ? "ok" : "MISSED"
      printf "\n"
    }'
}

coproc SIM { exec "$build/tools/talvoro-sim" --baud 19200 --turnaround 15; }
sim=$SIM_PID
read -r pty <&"${SIM[0]}"
base=('[Setup]' 'Language=English.lng' 'Porta=7' 'Baud=19200' 'Indirizzo=88' 'RTX=2' '36OFF=1'
      '[AudioRecorder]' 'Abilitato=0')
run plain "${base[@]}"
run memory-windows "${base[@]}" '[CurrentSet]' 'OnMemGrid=1' 'OnMemGridRadio=1'
