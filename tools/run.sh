#!/usr/bin/env bash
# Installs what is missing, builds the synthesiser, installs the default waves
# when the waveform folder holds none, and starts the standalone application.
set -eu
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR="$PWD"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTAVREL_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)"

waves="${TAVREL_WAVEFORM_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Fenwa/Tavrel/Waveform Files}"
if ! find "$waves" -mindepth 2 -maxdepth 2 -iname '*.wav' 2>/dev/null | grep -q .; then
    build/tools/TavrelWaveGenerator "$waves"
fi
exec build/TavrelSynth_artefacts/Release/Standalone/TavrelSynth
