#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz and runs each for a bounded
# time (FUZZ_SECONDS each, default 60). Exits non-zero on any finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
seconds="${FUZZ_SECONDS:-60}"
targets=(civ_frame_fuzz language_file_fuzz settings_file_fuzz backup_archive_fuzz)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORO_FUZZ=ON >/dev/null
cmake --build "$build" --target "${targets[@]}"

# The file readers' scratch files stay in the build folder.
export TMPDIR="$build/scratch"
mkdir -p "$TMPDIR"

# Seeds of the frame fuzzer: answers of the radio, an echo, noise, and a frame that never ends.
corpus="$build/corpus/civ_frame_fuzz"
mkdir -p "$corpus" "$build/artifacts"
printf '\xfe\xfe\xe0\x58\x03\x00\x00\x25\x14\x00\xfd' >"$corpus/frequency"
printf '\xfe\xfe\xe0\x58\x02\x00\x00\x03\x00\x00\x2d\x00\x00\x00\x70\x04\xfd' >"$corpus/band-edges"
printf '\xfe\xfe\x58\xe0\x03\xfd\xfe\xfe\xe0\x58\x04\x01\x01\xfd' >"$corpus/echo-and-mode"
printf '\xfe\xfe\xe0\x58\x15\x02\x01\x20\xfd\xfe\xfe\xe0\x58\x0c\x00\x60\x00\xfd' >"$corpus/smeter-offset"
printf '\x00\x13\x11\xfd\xfe\x00\xfe\xfe\xe0\x58\xfb\xfd' >"$corpus/noise"
{ printf '\xfe\xfe\xe0\x58'; head -c 300 /dev/zero; printf '\xfd'; } >"$corpus/overlong"

# Seeds of the language file fuzzer: a file with the marker, help, escapes and groups.
corpus="$build/corpus/language_file_fuzz"
mkdir -p "$corpus"
printf '; Talvoro Language File\r\nHELP=Italiano.chm\r\n"Cancel"="Annulla"\r\n"Cancel "="\\"x\\"\\n"\r\n' >"$corpus/translations"
printf '; Talvoro Language File\n"Scan start out of limits : %%dHz - %%dHz"="Inizio %%dHz - %%dHz"\n"a\\q"=\n' >"$corpus/formats"
printf 'no marker\n"OK"="Va bene"\n' >"$corpus/no-marker"

# Seeds of the settings file fuzzer: sections, quotes, duplicates, LF and CR LF files.
corpus="$build/corpus/settings_file_fuzz"
mkdir -p "$corpus"
printf '[Setup]\r\nLanguage=English.lng\r\n Porta = "3" \r\n[setup]\r\nLanguage=dup\r\n[Banda]\r\nB0=1800000\r\n' >"$corpus/crlf"
printf '[Setup\nFuzz=old\n=empty key\n[ ]\nx\n[Last]\nk=\x27q\x27\n' >"$corpus/odd-lines"

# Seeds of the archive fuzzer: archives it writes itself on its first start.
corpus="$build/corpus/backup_archive_fuzz"
mkdir -p "$corpus"
TALVORO_FUZZ_SEEDS="$corpus" "$build/fuzz/backup_archive_fuzz" -runs=0 "$corpus" >/dev/null 2>&1

for target in "${targets[@]}"; do
  echo "== $target (${seconds} s)"
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" "$build/corpus/$target"
done
