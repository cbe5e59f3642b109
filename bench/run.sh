#!/bin/sh
# Builds the benchmarks in Release and runs them; prints the figures.
#   bench/run.sh [--short]
# --short: one quick run of each (less stable). Otherwise bench_pass runs every
# case 5 times and shows the medians, and each clock run lasts 10 s.
# GLIMMERAX_BENCH_BUILD names the build folder (default: build-bench).
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${GLIMMERAX_BENCH_BUILD:-$src/build-bench}
pass_args="--benchmark_repetitions=5 --benchmark_display_aggregates_only=true"
clock_args=""
dmx_args=""
case "${1:-}" in
  --short) pass_args="--benchmark_min_time=0.05"; clock_args="--short"; dmx_args="--seconds 10" ;;
  "") ;;
  *) echo "usage: $0 [--short]" >&2; exit 2 ;;
esac

cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLIMMERAX_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_pass bench_clock bench_network bench_lua bench_beat bench_dmx bench_universes bench_sound bench_sound_delay bench_tempo >/dev/null
cmake --build "$build" --target bench_beat_qm >/dev/null 2>&1 || echo "bench_beat_qm not built (libqm-dsp-dev missing): no Queen Mary rows"

out=$(mktemp)
trap 'rm -f "$out"' EXIT
echo "== $(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) cores; $(uname -srm); load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== bench_pass (time = one pass; per_output = time / outputs)"
"$build/bench/bench_pass" $pass_args >"$out"
grep -v -E '_(mean|stddev|cv) ' "$out"
echo "== bench_lua (time = one pass; per_script = time / script modules)"
"$build/bench/bench_lua" $pass_args | grep -v -E '_(mean|stddev|cv) '
echo "== bench_clock"
"$build/bench/bench_clock" $clock_args --baseline
"$build/bench/bench_clock" $clock_args
"$build/bench/bench_clock" $clock_args --chain 1000 --display-off
"$build/bench/bench_clock" $clock_args --chain 1000
echo "== bench_network"
"$build/bench/bench_network"
# bench_beat makes its corpus from Debian packages when they are installed (aubio-tools, libqm-dsp-dev,
# lmms, lmms-common, sonic-pi-samples, fluidsynth, fluid-soundfont-gm, timgm6mb-soundfont; see
# docs/PERFORMANCE.md) and leaves out what is missing.
echo "== bench_beat (the beat corpus in $build/beat-corpus, made once; aubio and the Queen Mary tracker when installed)"
"$build/bench/bench_beat" --corpus "$build/beat-corpus"
"$build/bench/bench_dmx" $dmx_args
echo "== bench_universes (16 universes x 512 channels; the fixture library index)"
"$build/bench/bench_universes" $dmx_args
echo "== bench_sound (time = one action call or one FFT request)"
"$build/bench/bench_sound" $pass_args | grep -v -E '_(mean|stddev|cv) '
echo "== bench_sound_delay"
"$build/bench/bench_sound_delay"
echo "== bench_tempo (Link, OS2L, Pro DJ Link against their peers; Link and Pro DJ Link need root)"
"$build/bench/bench_tempo"
# Through a real audio server: built where libjack is (jackd2, libjack-jackd2-dev).
if cmake --build "$build" --target bench_beat_live >/dev/null 2>&1; then
  "$build/bench/bench_beat_live" --dmx 2>&1 | grep -v -E "^(ALSA|dmxbridge:)"
fi
