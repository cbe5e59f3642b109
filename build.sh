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
  file mandoc lintian appstream desktop-file-utils xvfb openbox wmctrl
  qt6-websockets-dev chromium nodejs systemd)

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

build() { # folder, extra cmake options...
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" -j2 2>&1 | grep -E 'warning|error|Error' || true
  cmake --build "$dir" -j2 >/dev/null # fails loudly if the build failed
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
  (cd "$1" && QT_QPA_PLATFORM=offscreen ctest -j2 --output-on-failure --timeout 300)
}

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
