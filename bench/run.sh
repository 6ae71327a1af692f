#!/usr/bin/env bash
# Builds the benchmarks, runs them on one core and prints one table of the figures.
# They report and never fail: compare with bench/README.md.
#   TAVREL_BENCH_CORE=2   the core to run on
set -eu
cd "$(dirname "$0")/.."
export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR="$PWD"
# Only the table is printed; the build's log shows when the build fails.
mkdir -p build-bench
if ! { cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTAVREL_BUILD_TESTS=OFF -DTAVREL_BUILD_BENCH=ON &&
       cmake --build build-bench -j"$(nproc)" --target TavrelEngineBench TavrelRender TavrelWaveGenerator; } \
     >build-bench/build.log 2>&1; then
    cat build-bench/build.log >&2
    echo "the benchmarks did not build (log: build-bench/build.log)" >&2
    exit 1
fi

core=${TAVREL_BENCH_CORE:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

taskset -c "$core" build-bench/bench/TavrelEngineBench --benchmark_min_time=0.5 \
    --benchmark_format=json --benchmark_out="$work/engine.json" >/dev/null 2>&1

# The renderer with the full load for ten seconds, on the default waves: its peak
# resident memory.
build-bench/tools/TavrelWaveGenerator "$work/waves" >/dev/null
sets=()
for k in 1 2 3 4; do
    sets+=(--set "OSC${k}BYPASS=1" --set "OSC${k}UNISONVOICES=8")
done
TAVREL_WAVEFORM_DIR="$work/waves" /usr/bin/time -f "%M" -o "$work/rss" \
    taskset -c "$core" build-bench/tools/TavrelRender --out "$work/out.wav" --notes 16 --seconds 10 \
    --set FILTER1BYPASS=1 "${sets[@]}" >/dev/null 2>&1

python3 - "$work/engine.json" "$work/rss" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
rss_mb = int(open(sys.argv[2]).read().split()[-1]) / 1024
def rtf(patch): return runs["realTimeFactor/patch:%d" % patch]["realtime_factor"]
def read(name): return runs[name]["ns_per_read"] * 1e9  # the counter is in seconds
def ms(name): return runs[name]["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[runs[name]["time_unit"]]
rows = [
    ("real-time factor, one default note (48 kHz, 512)", "%.0f x" % rtf(0), ""),
    ("real-time factor, 16 default notes", "%.1f x" % rtf(1), ""),
    ("real-time factor, full load", "%.1f x" % rtf(2), "target >= 20 x"),
    ("table read, one oscillator (8 unison)", "%.2f ns" % read("oscillatorTableRead"), ""),
    ("table read, reference kernel (16 phases, L1)", "%.2f ns" % read("referenceTableRead"), ""),
    ("oscillator / reference", "%.2f" % (read("oscillatorTableRead") / read("referenceTableRead")), "target <= 2"),
    ("processor construction, 64 waves", "%.1f ms" % ms("constructionWith64Waves"), ""),
    ("custom table hand-over", "%.3f ms" % ms("customTableHandOver"), ""),
    ("state save and restore", "%.3f ms" % ms("stateSaveAndRestore"), ""),
    ("renderer peak memory (full load, 10 s)", "%.0f MB" % rss_mb, ""),
]
width = max(len(r[0]) for r in rows)
print("%-*s  %12s  %s" % (width, "figure", "value", "note"))
print("-" * (width + 30))
for name, value, note in rows:
    print("%-*s  %12s  %s" % (width, name, value, note))
PY
