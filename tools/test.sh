#!/usr/bin/env bash
# Installs what is missing, builds with JUCE assertions on, and runs every test.
set -eu
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR="$PWD" CCACHE_MAXSIZE=5G
jobs=$(nproc)
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=Release -DTAVREL_ASSERTIONS=ON -DTAVREL_BUILD_TESTS=ON
cmake --build build-tests -j"$jobs"
ctest --test-dir build-tests --output-on-failure -j"$jobs"
