#!/usr/bin/env bash
# Prints the Talvoro.ini of a fresh program folder: English, the simulated
# radio's driver library as the link ("Porta"=0 and its driver line, as the
# configuration dialog stores them), an IC-706MKII/G at CI-V address 0x58, no
# audio recorder, and the transceive warning taken as shown (it is about a real
# radio's set mode). scripts/run.sh and scripts/screenshot.sh both seed with it.
set -euo pipefail
printf '[Setup]\r\nLanguage=English.lng\r\nPorta=0\r\nDriver=SimRadio.so - Simulated IC-706MKII/G radio\r\nIndirizzo=88\r\nRTX=2\r\n36OFF=1\r\n'
printf '[AudioRecorder]\r\nAbilitato=0\r\n'
