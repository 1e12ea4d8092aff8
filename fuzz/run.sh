#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz and runs each for a bounded
# time (FUZZ_SECONDS each, default 30; as many side by side as there are
# processors). Exits non-zero on any finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
seconds="${FUZZ_SECONDS:-30}"
targets=(civ_frame_fuzz language_file_fuzz settings_file_fuzz backup_archive_fuzz)
targets+=(split_file_fuzz driver_version_fuzz memory_file_fuzz)
targets+=(scan_file_fuzz)
targets+=(wave_file_fuzz)
targets+=(startup_file_fuzz plugin_file_fuzz)
targets+=(remote_text_fuzz remote_command_fuzz)
targets+=(sked_file_fuzz)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORO_FUZZ=ON >/dev/null
cmake --build "$build" --target "${targets[@]}"

# The file readers' scratch files: in a folder in memory where there is one,
# since the savers flush every file they write to the disk (that wait took
# most of the schedule, split and backup targets' time); else in the build
# folder.
if scratch=$(mktemp -d /dev/shm/talvoro-fuzz.XXXXXX 2>/dev/null); then
  trap 'rm -rf "$scratch"' EXIT
else
  scratch="$build/scratch"
  mkdir -p "$scratch"
fi
export TMPDIR="$scratch"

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
printf '; Talvoro Language File\r"Cancel"="Annulla"\r"OK"="Va bene"\r\n"Yes"="S\xec"\n' >"$corpus/cr-and-mixed"

# Seeds of the settings file fuzzer: sections, quotes, duplicates, LF and CR LF files.
corpus="$build/corpus/settings_file_fuzz"
mkdir -p "$corpus"
printf '[Setup]\r\nLanguage=English.lng\r\n Porta = "3" \r\n[setup]\r\nLanguage=dup\r\n[Banda]\r\nB0=1800000\r\n' >"$corpus/crlf"
printf '[Setup\nFuzz=old\n=empty key\n[ ]\nx\n[Last]\nk=\x27q\x27\n' >"$corpus/odd-lines"
# Lines ended by CR alone, and a CR run before a LF.
printf '[Setup]\rLanguage=English.lng\rPorta=3\r\r[Banda]\r70_freq=435500000\r' >"$corpus/cr-alone"
printf '[Setup]\r\r\nLanguage=x\r[Last]\nk=1\r\r' >"$corpus/cr-mixed"

# Seeds of the archive fuzzer: archives it writes itself on its first start.
corpus="$build/corpus/backup_archive_fuzz"
mkdir -p "$corpus"
TALVORO_FUZZ_SEEDS="$corpus" "$build/fuzz/backup_archive_fuzz" -runs=0 "$corpus" >/dev/null 2>&1

# Seeds of the split presets fuzzer: a file the program writes, stray and
# empty lines, LF lines, separators without blanks and overlong splits.
corpus="$build/corpus/split_file_fuzz"
mkdir -p "$corpus"
printf '20m ~ +1.500 ~ USB ~ ON\r\n40m ~ -600 ~ LSB ~ OFF\r\nAB C ~ -123.456.789 ~ RTTY ~ OFF\r\n' >"$corpus/written"
printf 'not a record\r\n\r\nab ~ +5.000 ~ CW ~ on\nAb ~ +5.000 ~ CW ~ ON\r\r\n~ ~ ~\n' >"$corpus/stray-and-case"
printf 'x~+1~FM~ON\n ~ 1234567890 ~ WFM ~ OFF\nCitt\xe0 ~ +600.000 ~ FM ~ OFF\n' >"$corpus/tight-and-long"
# Lines ended by CR alone (a file from another editor), and a mix of CR LF, LF and CR.
printf '20m ~ +1.500 ~ USB ~ ON\r40m ~ -600 ~ LSB ~ OFF\rAB C ~ -123.456.789 ~ RTTY ~ OFF\r' >"$corpus/cr-alone"
printf '20m ~ +1.500 ~ USB ~ ON\r\nodd\r40m ~ -600 ~ LSB ~ OFF\n\r\nab ~ +5.000 ~ CW ~ ON\r\r\n' >"$corpus/mixed"
# NULs in a preset and in a line that is none.
printf '2\x000m ~ +1.500 ~ USB ~ ON\r\nodd\x00\r\n' >"$corpus/nul"

# Seeds of the schedules fuzzer: a file the program writes, CR LF lines, short
# lines, keys that are no dates, stray lines and separators without blanks.
corpus="$build/corpus/sked_file_fuzz"
mkdir -p "$corpus"
printf '202607041300 ~ net ~ 14.250.000 ~ USB ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ 1 ~ 5 ~ \n' >"$corpus/written"
printf '202607041300 ~ a ~ 7.000.000 ~ CW ~ ON ~ 7.010.000 ~ CW ~ ON ~ SPLIT ~ VFO B ~ \r\n2026x7041300 ~ b ~ \r\nstray\r\n\r\n' >"$corpus/crlf-short"
printf '199901010000~c~1~fm~on~2~wfm~off~split~vfo b~2~-3~\n~~\n99991231235 ~ Citt\xe0 ~ \n' >"$corpus/tight-and-odd"
printf '202607041300 ~ net ~ 14.250.000 ~ USB ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ 1 ~ 5 ~ \r202607041400 ~ dx ~ 7.000.000 ~ CW ~ ON ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ 0 ~ 0 ~ \r' >"$corpus/cr-alone"
printf '202607041300 ~ a ~ 7.000.000 ~ CW ~ ON ~ 0 ~ CW ~ ON ~ SPLIT ~ VFO B ~ \rstray\n\r\n202607041200 ~ b ~ 1 ~ AM ~ OFF ~ 2 ~ FM ~ OFF ~ NOSPLIT ~ VFO A ~ 2 ~ 1 ~ \r\r\n' >"$corpus/mixed"

# Seeds of the driver version fuzzer: objects with a version section for a
# 64-bit, a 32-bit and two big-endian machines, then cut short in places.
corpus="$build/corpus/driver_version_fuzz"
mkdir -p "$corpus"
printf '%s\n' '__attribute__((section(".talvoro_version"), used)) static const char block[] =' \
  '  "FileDescription=Seed driver\nProductVersion=1, 2, 3, 4\nComments=seed";' >"$build/version-seed.c"
for machine in x86_64-linux-gnu i386-linux-gnu powerpc-linux-gnu s390x-linux-gnu; do
  clang --target="$machine" -c -Os -o "$corpus/$machine.o" "$build/version-seed.c"
done
whole=$(stat -c %s "$corpus/x86_64-linux-gnu.o")
for length in 16 64 $((whole / 2)) $((whole - 40)) $((whole - 1)); do
  head -c "$length" "$corpus/x86_64-linux-gnu.o" >"$corpus/cut-$length"
done

# Seeds of the memory file fuzzer, each after the byte that picks the files
# (0 the PC's, 1 the radio's): a group file the program writes, short
# descriptions, CR LF, tight separators, odd lines; a CSV with chosen
# separators; a radio file the program writes, tight lines, a radio CSV.
corpus="$build/corpus/memory_file_fuzz"
mkdir -p "$corpus"
printf '\x00Rome rpt ~ 145.750.000 ~ FM ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ DUP- ~ 600 ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ NO ~ \n' >"$corpus/written"
printf '\x00a ~    +7.050 ~ CW ~ ON ~ \r\n ~     ~ \r\nab~c~~ d ~ +600 ~ \nno separator\n\n  \nCitt\xe0 ~ 1 ~ \n' >"$corpus/short-and-tight"
printf '\x00;,H0;H1;\nRome;145750000;FM;OFF;0;LSB;OFF;NOSPLIT;VFO A;DUP-;600;OFF;OFF;OFF;OFF;OFF;OFF;OFF;OFF;88,5;\r\nrome;7050000\n' >"$corpus/csv"
printf '\x00|.h\nx~y|1.2|USB|||||||||||||||||||||extra|\n' >"$corpus/csv-pipe"
printf '\x0105 ~ Repeater ~ 145.600.000 ~ FM ~ OFF ~ 145.000.000 ~ FM ~ OFF ~ NOSPLIT ~ DUP- ~ ON ~ OFF ~ 88,5 ~ \n07 ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ \n' >"$corpus/radio-written"
printf '\x015 ~ +x ~ +7.050.000 ~ CW ~\r\n12~ y ~\n05~ z ~\nnote\n99 ~ a ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ \n' >"$corpus/radio-tight"
printf '\x01Nr;D;\n7;Short;14250000\r\n05;R;145600000;FM;OFF;0;;OFF;NOSPLIT;DUP-;ON;OFF;88,5;\n' >"$corpus/radio-csv"
# Lines ended by CR alone, and a mix of CR LF, LF and CR, in group, radio and CSV files.
printf '\x00Rome rpt ~ 145.750.000 ~ FM ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ DUP- ~ 600 ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ NO ~ \rForty ~ 7.050.000 ~ LSB ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ NODUP ~ DEF ~ ATT ~ ON ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ NO ~ \rodd\r' >"$corpus/cr-alone"
printf '\x00a ~    +7.050 ~ CW ~ ON ~ \rodd\r\nb ~ 1 ~ 2 ~ 3 ~ \n\r\n ~ c ~ d ~ \r\r\n' >"$corpus/mixed"
printf '\x00;,H0;H1;\rRome;145750000;FM;OFF;\r\nrome;7050000\rOslo;1;2;\n' >"$corpus/csv-mixed"
# A NUL in a memory and in a line that is no memory.
printf '\x00a\x00 ~ 7.050 ~ CW ~ \nab~c~~ \x01\x00\x00 ~ \nodd\x00\n' >"$corpus/nul"
printf '\x0105 ~ Repeater ~ 145.600.000 ~ FM ~ OFF ~ 145.000.000 ~ FM ~ OFF ~ NOSPLIT ~ DUP- ~ ON ~ OFF ~ 88,5 ~ \r07 ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ \rnote\r\n12 ~ a ~ b ~ c ~ \n' >"$corpus/radio-cr-and-mixed"

# Seeds of the scan file fuzzer: presets and log lines, short and tight lines, CR LF.
corpus="$build/corpus/scan_file_fuzz"
mkdir -p "$corpus"
printf '20 m ~ 14.000.000 ~ 14.350.000 ~ USB ~ ON ~ 1 KHz ~ \n' >"$corpus/written"
printf 'a~b~~ c ~ \r\n\nno separator\n ~  ~ \xe8 \t ~ \n' >"$corpus/tight"
printf '10 ~ 12 ~ 2026 ~ 03:59:07 ~  14250000 ~ S 9+20 ~ 0 ~ 700 ~ \n10 ~ 12 ~ 2026 ~ 04:00:00 ~         7 ~  ~ -1 ~ 0 ~ \n' >"$corpus/log"
printf '20 m ~ 14.000.000 ~ 14.350.000 ~ USB ~ ON ~ 1 KHz ~ \r40 m ~ 7.000.000 ~ 7.200.000 ~ LSB ~ OFF ~ 5 KHz ~ \r' >"$corpus/cr-alone"
printf '10 ~ 12 ~ 2026 ~ 03:59:07 ~  14250000 ~ S 9+20 ~ 0 ~ 700 ~ \rjunk\r\n01 ~ 02 ~ 2027 ~ \n\r\n~ a ~ b ~ \r\r\n' >"$corpus/mixed"
# Lines that are no preset, a NUL, and a last line without its end.
printf '20 m ~ 14.000.000 ~ 14.350.000 ~ USB ~ ON ~ 1 KHz ~ \nanother ~ odd line\nn\x00te\n40 m ~ 7.000.000 ~ 7.2' >"$corpus/kept-and-nul"

# Seeds of the wave file fuzzer: a short PCM file, one with a "fact" and a
# LIST chunk and odd data, a compressed one, and one whose data runs past its end.
corpus="$build/corpus/wave_file_fuzz"
mkdir -p "$corpus"
fmt16='fmt \x10\x00\x00\x00\x01\x00\x01\x00\x11\x2b\x00\x00\x11\x2b\x00\x00\x01\x00\x08\x00'
printf "RIFF\x2d\x00\x00\x00WAVE${fmt16}data\x05\x00\x00\x00\x80\x81\x82\x83\x84\x00" >"$corpus/pcm"
printf "RIFF\x3c\x00\x00\x00WAVE${fmt16}fact\x04\x00\x00\x00\x03\x00\x00\x00LIST\x02\x00\x00\x00abdata\x03\x00\x00\x00\x01\x02\x03\x00" >"$corpus/chunks"
printf 'RIFF\x32\x00\x00\x00WAVEfmt \x14\x00\x00\x00\x31\x00\x01\x00\x40\x1f\x00\x00\x59\x06\x00\x00\x41\x00\x00\x00\x02\x00\x40\x01data\x02\x00\x00\x00\xaa\xbb' >"$corpus/compressed"
printf "RIFF\x00\x00\x00\x00WAVE${fmt16}data\xff\xff\x00\x00\x10\x20\x30" >"$corpus/past-the-end"
# A format whose byte rate is far below its sample rate (the fact count once overflowed).
echo UklGRjwAAABXQVZFZm10IBAAAAABABERAAArKwEAAAABAAgAZmFjdAQAAAADAAAATElTVAIAAABhYmRhdGEDAAAAAQIDAA== | base64 -d >"$corpus/rates-apart"

# Seeds of the start-up list fuzzer: lines the editor and the plug-in manager
# write, LF lines, short and broken lines, a last line without its end.
corpus="$build/corpus/startup_file_fuzz"
mkdir -p "$corpus"
printf '"Log"="/opt/log/log"=" "\r\n"Decoder"="/usr/bin/dec"="-a \"b c\""\r\n"Plug"="/p"=""\r\n' >"$corpus/written"
printf '"a"="\n"\n""="x"=""\n "b"="c"="d"\n"e"="f"\n"g"="h"="i"' >"$corpus/broken"
printf '"Log"="/opt/log/log"=" "\r"Plug"="/p"=""\r' >"$corpus/cr-alone"
printf '"Log"="/opt/log/log"=" "\r\n"a"="\r"\r"Plug"="/p"=""\n\r\n"x"="y"="z"\r\r\n' >"$corpus/mixed"
# A NUL in an entry and in a line that is none.
printf '"Lo\x00g"="/opt/log/log"=" "\r\nn\x00te\r\n' >"$corpus/nul"

# Seeds of the plug-in description fuzzer: a file the manager writes, LF
# lines, one line, a line without its end.
corpus="$build/corpus/plugin_file_fuzz"
mkdir -p "$corpus"
printf 'Log book\r\n/opt/log/log\r\n' >"$corpus/written"
printf 'tip\n/p\nmore\n' >"$corpus/lf"
printf 'one line\r\n' >"$corpus/one-line"
printf 'no end' >"$corpus/no-end"
printf 'Log book\r/opt/log/log\r' >"$corpus/cr-alone"
printf 'Log book\r\r\n/opt/log/log\nmore\r' >"$corpus/mixed"

# Seeds of the remote text fuzzer: the first byte picks the reader (0
# clipboard, 1 copied data, 2 execute string).
corpus="$build/corpus/remote_text_fuzz"
mkdir -p "$corpus"
printf '\x0014025.0 CW' >"$corpus/clipboard"
printf '\x0314.025,5 kHz' >"$corpus/clipboard-comma"
printf '\x00@[on]@' >"$corpus/ptt"
printf '\x011A0500' >"$corpus/copy-data"
printf '\x02000xcvrfreqmode<xcvrfreq:9>14.250,5<xcvrmode:3>USB' >"$corpus/tagged"
printf '\x02000setsplitON' >"$corpus/execute"

# Seeds of the remote command fuzzer: a scene byte, then every code 0 to 119
# with one value (the edges of 32 bits among them), on line with everything
# there, off line with nothing, and on line with the queues full; and codes
# beyond a byte.
corpus="$build/corpus/remote_command_fuzz"
mkdir -p "$corpus"
le32() {
  local v=$(($1 & 0xFFFFFFFF))
  printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((v & 255)) $((v >> 8 & 255)) $((v >> 16 & 255)) $((v >> 24 & 255))
}
for value in -2147483648 -1 0 1 2 7 45 99 600 14250000 2147483647; do
  for scene in 30 129 158; do
    records=$(printf '\\x%02x' "$scene")
    for code in $(seq 0 119); do
      records+=$(printf '\\x%02x' "$code")$(le32 "$value")
    done
    printf "$records" >"$corpus/codes-$scene-$value"
  done
done
printf "\\x1e\\x80$(le32 -2147483648)$(le32 5)\\xff$(le32 2147483647)$(le32 -1)" >"$corpus/wide-codes"

# The targets run side by side, as many at a time as there are processors,
# so that each has one for its whole time; each logs to its own file.
mkdir -p "$build/logs"
run_target() {
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    "$build/fuzz/$1" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$1-" "$build/corpus/$1" >"$build/logs/$1.log" 2>&1
}
failed=0
batch=$(nproc)
for ((first = 0; first < ${#targets[@]}; first += batch)); do
  declare -A pids=()
  running=("${targets[@]:first:batch}")
  for target in "${running[@]}"; do
    mkdir -p "$build/corpus/$target"
    run_target "$target" &
    pids[$target]=$!
  done
  for target in "${running[@]}"; do
    if wait "${pids[$target]}"; then
      echo "== $target (${seconds} s): no finding"
    else
      echo "== $target: FINDING"; tail -40 "$build/logs/$target.log"; failed=1
    fi
  done
done
exit "$failed"
