#!/usr/bin/env bash
# Installs what is missing, builds with JUCE assertions on and runs every test; then
# runs the whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer,
# the thread tests under ThreadSanitizer, and each fuzzer for a bounded time.
# One build folder per flavour, all sharing one ccache; in each a warning in our code
# fails the build. It starts by checking that every C++ file follows .clang-format.
#   TAVREL_FORMAT_CHECK=0    skips the format check
#   TAVREL_SANITIZERS=0      skips the sanitizer builds and the fuzzers
#   TAVREL_FUZZ_SECONDS=300  the most time given to each fuzzer
set -eu
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR="$PWD" CCACHE_MAXSIZE=5G
jobs=$(nproc)
fuzz_seconds=${TAVREL_FUZZ_SECONDS:-300}

section() { printf '\n=== %s (%ss)\n' "$1" "$SECONDS"; }

if [ "${TAVREL_FORMAT_CHECK:-1}" != 0 ]; then
    section "format"
    bash tools/format.sh --check
fi

section "optimised build with assertions"
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=Release -DTAVREL_ASSERTIONS=ON -DTAVREL_BUILD_TESTS=ON \
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-tests -j"$jobs"
ctest --test-dir build-tests --output-on-failure -j"$jobs"

[ "${TAVREL_SANITIZERS:-1}" = 0 ] && exit 0

# Sanitizer builds use clang: libFuzzer needs it, and one address build serves both
# the suite and the fuzzers.
sanitized() {
    cmake -S . -B "$1" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
          -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_ASSERTIONS=ON -DTAVREL_BUILD_TESTS=ON \
          -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DTAVREL_SANITIZE="$2" "${@:3}"
}

section "address and undefined-behaviour sanitizers"
sanitized build-asan address,undefined -DTAVREL_BUILD_FUZZ=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

section "thread sanitizer"
sanitized build-tsan thread
# The thread tests: those that run a second thread say so in their names, and all of
# them drive the engine, so only the engine's tests are built here. A randomised
# address space of too many bits breaks TSan's memory map on some kernels, hence
# setarch -R (the tests are listed at ctest time in sanitizer builds, under it too).
cmake --build build-tsan -j"$jobs" --target TavrelEngineTests
norandom=""
setarch "$(uname -m)" -R true 2>/dev/null && norandom="setarch $(uname -m) -R"
$norandom ctest --test-dir build-tsan --output-on-failure -j"$jobs" -R 'Thread|Torn|RealTimeSafety'

section "fuzzers"
# A fixed seed and a fixed number of inputs (about a minute each here) make every run
# of a build try the same inputs, on any machine: a finding never depends on speed.
fuzz_runs() { case "$1" in StateFuzzer) echo 10000 ;; MidiFileFuzzer) echo 400000 ;; *) echo 60000 ;; esac; }
for fuzzer in build-asan/fuzz/*Fuzzer; do
    name=$(basename "$fuzzer")
    seeds="fuzz/corpus/$(echo "${name%Fuzzer}" | tr "[:upper:]" "[:lower:]")"
    work=$(mktemp -d)
    cp -r "$seeds/." "$work/"
    dict=(); [ -f "fuzz/${name}.dict" ] && dict=(-dict="fuzz/${name}.dict")
    "$fuzzer" "${dict[@]}" -seed=1 -runs="$(fuzz_runs "$name")" -max_total_time="$fuzz_seconds" -timeout=20 -rss_limit_mb=4096 \
              -print_final_stats=1 -artifact_prefix="build-asan/fuzz/$name-" "$work"
    rm -rf "$work"
done
section "done"
