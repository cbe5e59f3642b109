#!/usr/bin/env bash
# The pass beside Pure Data: a chain of 1000 objects in each, display off.
#   bench/pd_compare.sh [rounds]      (default 3 rounds)
#
# Pd runs a patch of [osc~ 440] feeding a chain of 1000 [+~ 0], with DSP on for
# 100 000 ms of logical time, in `pd -nogui -batch` (no audio device: the
# scheduler computes the blocks as fast as it can and quits when a [delay]
# fires). Alternating with it, `bench_pass` measures one pass over the chain of
# 1000 and the fan-out of 1000 (3905 outputs), data-flow display off.
# Each round runs Pd's empty patch (the [osc~] alone, same logical time), Pd's
# chain and bench_pass, one after the other; the script prints the medians.
#
# Counting the same work: our module output moves one block of 1024 values.
# Pd's block is 64 samples; 100 000 ms at 44 100 Hz are 4 410 000 samples,
# that is 4 410 000 / 1024 = 4306.6 blocks of 1024 for every object. Pd's cost
# per object per 1024 samples is
#   (CPU time of the chain patch - CPU time of the empty patch) / 1000 / 4306.6
# so Pd's start-up, its scheduler and the oscillator are not charged to its
# objects. CPU time (user + system) is used on both sides because other work
# on the machine stretches wall-clock times; bench_pass's figure is Google
# Benchmark's CPU time per pass divided by the outputs of the pass.
#
# Pd is installed (Debian's puredata-core) when missing: it is needed for this
# comparison only, not by the product. GLIMMERAX_BENCH_BUILD names the build
# folder (default: build-bench), as for run.sh; GLIMMERAX_BENCH_PASS names a
# bench_pass to run instead of building one (to set two builds side by side).
set -euo pipefail

rounds=${1:-3}
src=$(cd "$(dirname "$0")/.." && pwd)
build=${GLIMMERAX_BENCH_BUILD:-$src/build-bench}
ms=100000
rate=44100
chain=1000

if ! command -v pd >/dev/null; then
  echo "Installing: puredata-core"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends puredata-core >/dev/null
fi

bench_pass=${GLIMMERAX_BENCH_PASS:-}
if [ -z "$bench_pass" ]; then
  export CCACHE_BASEDIR=$src
  cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLIMMERAX_BENCH=ON >/dev/null
  cmake --build "$build" -j2 --target bench_pass >/dev/null
  bench_pass=$build/bench/bench_pass
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A patch: loadbang switches DSP on and starts the delay that quits; [osc~]
# feeds a chain of n [+~ 0] (objects 5 .. 4 + n).
write_patch() { # file, n
  local file=$1 n=$2 i
  {
    echo "#N canvas 0 0 800 600 10;"
    echo "#X obj 10 10 loadbang;"
    echo "#X msg 10 30 \\; pd dsp 1;"
    echo "#X obj 10 50 delay $ms;"
    echo "#X msg 10 70 \\; pd quit;"
    echo "#X obj 200 10 osc~ 440;"
    for ((i = 0; i < n; ++i)); do echo "#X obj 200 $((30 + i)) +~ 0;"; done
    echo "#X connect 0 0 1 0;"
    echo "#X connect 0 0 2 0;"
    echo "#X connect 2 0 3 0;"
    [ "$n" -gt 0 ] && echo "#X connect 4 0 5 0;"
    for ((i = 0; i < n - 1; ++i)); do echo "#X connect $((5 + i)) 0 $((6 + i)) 0;"; done
  } >"$file"
}
write_patch "$work/empty.pd" 0
write_patch "$work/chain.pd" "$chain"

# CPU seconds (user + system) of one Pd run.
pd_cpu() {
  local TIMEFORMAT='%U %S'
  { time pd -nogui -batch -noaudio -nomidi -r "$rate" "$1" >/dev/null 2>&1; } 2>&1 | awk '{ print $1 + $2 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg); $(pd -version 2>&1 | head -1)"
: >"$work/pd" ; : >"$work/chain" ; : >"$work/fanout"
for ((r = 1; r <= rounds; ++r)); do
  empty=$(pd_cpu "$work/empty.pd")
  full=$(pd_cpu "$work/chain.pd")
  per=$(awk -v f="$full" -v e="$empty" -v n="$chain" -v s=$((ms * rate / 1000)) \
    'BEGIN { printf "%.1f", (f - e) * 1e9 / n / (s / 1024) }')
  echo "$per" >>"$work/pd"
  # CSV: name, iterations, real_time, cpu_time, time_unit, ..., modules, outputs, per_output
  "$bench_pass" --benchmark_filter='pass/(chain|fanout)/1000/display:off$' \
    --benchmark_format=csv 2>/dev/null >"$work/csv"
  for shape in chain fanout; do
    awk -F, -v shape="$shape" '
      NR == 1 { for (i = 1; i <= NF; ++i) col[$i] = i; next }
      $1 ~ "/" shape "/" {
        unit = $col["time_unit"]; scale = unit == "us" ? 1000 : unit == "ms" ? 1e6 : 1
        printf "%.1f\n", $col["cpu_time"] * scale / $col["\"outputs\""]
      }' "$work/csv" >>"$work/$shape"
  done
  echo "round $r (load $(cut -d' ' -f1 /proc/loadavg)): Pd $per ns (chain ${full} s, empty ${empty} s CPU);" \
    "chain $(tail -1 "$work/chain") ns, fanout $(tail -1 "$work/fanout") ns per module-output"
done

pd_m=$(median <"$work/pd")
chain_m=$(median <"$work/chain")
fanout_m=$(median <"$work/fanout")
echo "== medians of $rounds rounds, CPU time, ns per 1024 values"
printf '%-44s %8s\n' "Pd 0.53, [+~ 0] per object per 1024 samples" "$pd_m"
printf '%-44s %8s   %s\n' "chain of 1000, per module-output" "$chain_m" \
  "$(awk -v a="$chain_m" -v b="$pd_m" 'BEGIN { printf "%.2f x Pd", a / b }')"
printf '%-44s %8s   %s\n' "fanout of 1000 (3905 outputs), per output" "$fanout_m" \
  "$(awk -v a="$fanout_m" -v b="$pd_m" 'BEGIN { printf "%.2f x Pd", a / b }')"
