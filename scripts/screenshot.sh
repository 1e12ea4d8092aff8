#!/usr/bin/env bash
# Takes a picture of the running program on the simulated radio:
#   scripts/screenshot.sh OUT.png [Section/Key=Value ...]
# Starts the program as scripts/run.sh does, in a fresh program folder seeded
# as run.sh seeds it, whose ini file also gets the given settings (e.g.
# Setup/VersioneG=0 for the compact layout), waits until the panel shows the
# radio's frequency, grabs the screen and ends the program. Runs itself under
# Xvfb when there is no display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -ge 1 ]] || { echo "usage: $0 OUT.png [Section/Key=Value ...]" >&2; exit 2; }
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
out=$(realpath -m "$1"); shift
work=$(mktemp -d)
trap 'kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
home="$work/home"
mkdir -p "$home"
bash "$root/scripts/seed-ini.sh" > "$home/Talvoro.ini"
# Extra settings, each written into its section.
for setting in "$@"; do
  section=${setting%%/*}; rest=${setting#*/}
  python3 - "$home/Talvoro.ini" "$section" "${rest%%=*}" "${rest#*=}" <<'PY'
import sys
path, section, key, value = sys.argv[1:]
lines = open(path, newline='').read().split('\r\n')
head = '[' + section + ']'
if head not in lines:
    lines[-1:] = [head, '']
i = lines.index(head) + 1
while i < len(lines) and lines[i] and not lines[i].startswith('['):
    if lines[i].split('=', 1)[0] == key:
        del lines[i]
        break
    i += 1
lines.insert(lines.index(head) + 1, key + '=' + value)
open(path, 'w', newline='').write('\r\n'.join(lines))
PY
done
dump="$work/panel.txt"
# A profile of its own: no window keeps a place from an earlier run.
XDG_CONFIG_HOME="$work/config" TALVORO_HOME="$home" TALVORO_PANEL_DUMP="$dump" bash "$root/scripts/run.sh" > "$work/run.log" 2>&1 &
pid=$!
# The panel writes its texts on every frequency or mode it shows.
for _ in $(seq 600); do
  grep -q '^id1000=[0-9]' "$dump" 2>/dev/null && grep -q '^shown=1' "$dump" && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/run.log" >&2; exit 1; }
  sleep 0.5
done
grep -q '^id1000=[0-9]' "$dump" 2>/dev/null || { echo "the panel showed no frequency" >&2; exit 1; }
sleep "${TALVORO_SHOT_DELAY:-3}"   # a few polls: the S-meter moves
"$root/build/release/tools/ui/talvoro-shot" "$out"
echo "$out"
