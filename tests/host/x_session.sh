# A real X server with a window manager for the window tests (sourced):
# Xvfb on a free display with openbox, a private home and runtime folder, and
# `place TITLE`, the client area of a window as the X server sees it.
# Exits 77 (skipped) when the tools are missing.
for tool in Xvfb openbox wmctrl; do
  command -v $tool >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "skipped: Xvfb did not start"; exit 77; }
export DISPLAY=:$(head -1 "$work/display")
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME/Glimmerax" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"

# The client area of a window by its title: "x y w h".
place() { wmctrl -l -G | awk -v t="$1" '{ n = ""; for (i = 8; i <= NF; ++i) n = n (i > 8 ? " " : "") $i; if (n == t) print $3, $4, $5, $6 }'; }
wait_for() { for _ in $(seq 100); do [ -n "$(place "$1")" ] && return 0; sleep 0.1; done; return 1; }
