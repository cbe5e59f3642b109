#!/usr/bin/env bash
# Glimmerax: set up a Debian 12 machine, build, and run.
#   ./build.sh run        install what is missing, build, run the demo desktop
#   ./build.sh test       install what is missing, build, run the whole test suite
#   ./build.sh sanitize   the test suite in a build with AddressSanitizer and UBSan
#   ./build.sh install DIR   build and install the runnable tree under DIR
#   ./build.sh package    build the Debian package build/glimmerax_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")"
verb=${1:-run}

packages=(cmake g++ make pkg-config ccache qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev liblua5.4-dev
  portaudio19-dev libfftw3-dev libsndfile1-dev libsamplerate0-dev
  ola libola-dev libsdl2-dev qt6-serialport-dev socat qlcplus-data librsvg2-bin dpkg-dev
  file mandoc lintian appstream desktop-file-utils xvfb openbox wmctrl ableton-link-dev
  libasio-dev iproute2 libavahi-client-dev jackd2 libjack-jackd2-dev librtmidi-dev
  liblo-dev liblo-tools fonts-dejavu-extra fonts-urw-base35 qt6-websockets-dev chromium
  nodejs systemd)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# ccache keys on paths relative to the checkout, so every clone shares its cache.
export CCACHE_BASEDIR="$PWD"
# Every core for building; the tests at most six at a time (they start servers).
jobs=$(nproc 2>/dev/null || echo 2)
test_jobs=$(( jobs < 6 ? jobs : 6 ))

build() { # folder, extra cmake options...
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" -j"$jobs" 2>&1 | grep -E 'warning|error|Error' || true
  cmake --build "$dir" -j"$jobs" >/dev/null # fails loudly if the build failed
}

# Playwright's client for the remote page's browser test, beside the build (it
# drives Debian's chromium; no browser is downloaded).
browser_driver() { # folder
  [ -d "$1/node/node_modules/playwright-core" ] && return 0
  mkdir -p "$1/node"
  (cd "$1/node" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --silent --no-audit --no-fund \
    playwright-core@1.66.1 >/dev/null) || echo "playwright-core not installed: the browser test is skipped"
}

private_runtime() {
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/glimmerax-runtime.XXXXXX)}
  chmod 700 "$XDG_RUNTIME_DIR"
}

run_tests() { # folder
  browser_driver "$1"
  private_runtime
  (cd "$1" && QT_QPA_PLATFORM=offscreen ctest -j"$test_jobs" --output-on-failure --timeout 300)
}

# Runs every fuzz target at once for $1 seconds; a crash fails the run and
# leaves its input in build-fuzz/artifacts.
run_fuzzers() {
  local seconds=$1 pids=() names=() failed=0
  private_runtime
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  mkdir -p build-fuzz/artifacts
  for target in build-fuzz/fuzzers/fuzz_*; do
    local name=${target##*/fuzz_}
    mkdir -p "build-fuzz/corpus/$name"
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/artifacts/$name-" "build-fuzz/corpus/$name" "fuzz/corpus/$name" \
      >"build-fuzz/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
  done
  for k in "${!pids[@]}"; do
    if wait "${pids[$k]}"; then
      echo "fuzz ${names[$k]}: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/${names[$k]}.log" | grep -o '[0-9]*$') inputs, no fault"
    else
      failed=1
      echo "fuzz ${names[$k]}: FAULT (build-fuzz/${names[$k]}.log)"
      tail -40 "build-fuzz/${names[$k]}.log"
    fi
  done
  return $failed
}

# The fuzz targets' compiler with its libFuzzer and sanitizer runtimes.
packages+=(clang libclang-rt-14-dev)

install_missing
case "$verb" in
  run)
    build build
    private_runtime
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
      exec build/bin/glimmerax build/bin/desktop/demo.gxd
    else
      echo "No display: running the demo desktop headless (Ctrl+C stops)."
      exec build/bin/glimmerax --headless build/bin/desktop/demo.gxd
    fi
    ;;
  test)
    build build
    run_tests build
    ;;
  sanitize)
    build build-asan -DGLIMMERAX_SANITIZE=ON -DGLIMMERAX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
    export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    run_tests build-asan
    ;;
  fuzz) # ./build.sh fuzz [SECONDS]: build the fuzz targets with Clang in build-fuzz/
        # and run them all at once, SECONDS (default 40) each, from fuzz/corpus
    if ! command -v clang++ >/dev/null; then
      echo "No clang++ here: the fuzz targets are not built."
      exit 0
    fi
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMERAX_FUZZ=ON \
      -DGLIMMERAX_TESTS=OFF -DGLIMMERAX_BENCH=OFF >/dev/null
    cmake --build build-fuzz -j"$jobs" --target fuzz_all 2>&1 | grep -E 'error:|Error [0-9]' || true
    cmake --build build-fuzz -j"$jobs" --target fuzz_all >/dev/null
    run_fuzzers "${2:-40}"
    ;;
  install)
    build build
    cmake --install build --prefix "${2:?install needs a folder}"
    ;;
  package)
    build build
    (cd build && cpack -G DEB >/dev/null)
    ls build/glimmerax_*.deb
    ;;
  *)
    echo "usage: $0 run|test|sanitize|install DIR|package" >&2
    exit 2
    ;;
esac
