#!/usr/bin/env bash
# Starts the standalone application under a virtual display with no audio device,
# checks it is still running after five seconds, asks it to quit, and checks the exit.
set -u
app="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" TAVREL_WAVEFORM_DIR="$home/waves"

xvfb-run -a -s "-screen 0 1280x1024x24" "$app" >"$home/log" 2>&1 &
runner=$!
sleep 5
pid=$(pgrep -P "$runner" -f "$(basename "$app")" || pgrep -f "^$app" | head -n 1)
if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then
    echo "the application is not running after five seconds"; cat "$home/log"; exit 1
fi
kill -INT "$pid" # JUCE quits its message loop on SIGINT
for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$pid" 2>/dev/null; then
    echo "the application did not quit"; kill -KILL "$pid"; exit 1
fi
wait "$runner"; status=$?
grep -v "BadAtom" "$home/log"
if grep -qE "JUCE Assertion failure|Leaked objects" "$home/log"; then exit 1; fi
echo "exit status $status"
exit "$status"
