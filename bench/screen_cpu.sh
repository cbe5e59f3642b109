#!/bin/bash
# The host's CPU for a desktop of modules whose ports all change every pass, in a
# real X server: starts a private Xvfb (1920x1080), runs bench_screen there
# (classic and dark) and once offscreen. Arguments go to bench_screen.
#   bench/screen_cpu.sh [--seconds S] [--modules N]
set -eu
build=${GLIMMERAX_BENCH_BUILD:-build-bench}
bench=${GLIMMERAX_BENCH_SCREEN:-$build/bench/bench_screen}
[ -x "$bench" ] || { echo "no $bench: build it first (bench/run.sh or cmake --build $build --target bench_screen)"; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing (Debian package xvfb)"; exit 1; }
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
display=":$(cat "$work/display")"
DISPLAY=$display QT_QPA_PLATFORM=xcb "$bench" "$@"
DISPLAY=$display QT_QPA_PLATFORM=xcb "$bench" --dark "$@"
env -u DISPLAY QT_QPA_PLATFORM=offscreen "$bench" "$@"
