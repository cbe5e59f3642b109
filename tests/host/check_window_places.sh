#!/usr/bin/env bash
# Windows come back where they were, under a real X server and window manager
# (the offscreen platform has no frames, so it cannot show a window creeping by
# its title bar): the main window and the Scene Manager are moved and the main
# window resized in the first run; three more starts must show them at the same
# place and size.
#   check_window_places.sh BIN_DIR     (exit 77: skipped)
set -u
bin=$1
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
printf '[General]\nLaunchBeatscan=0\nLaunchDmxBridge=0\nSplash=0\n' >"$XDG_CONFIG_HOME/Glimmerax/Glimmerax.conf"

# The client area of a window by its title, as the X server sees it: "x y w h".
place() { wmctrl -l -G | awk -v t="$1" '{ n = ""; for (i = 8; i <= NF; ++i) n = n (i > 8 ? " " : "") $i; if (n == t) print $3, $4, $5, $6 }'; }
wait_for() { for _ in $(seq 100); do [ -n "$(place "$1")" ] && return 0; sleep 0.1; done; return 1; }

status=0
first_main="" first_scene=""
for run in 1 2 3 4; do
  QT_QPA_PLATFORM=xcb "$bin/glimmerax" >"$work/run$run.log" 2>&1 &
  gpid=$!
  wait_for "Scene Manager" && wait_for Glimmerax || { echo "run $run: the windows did not appear"; cat "$work/run$run.log"; exit 1; }
  sleep 1
  if [ $run = 1 ]; then
    wmctrl -r "Scene Manager" -e 0,700,450,-1,-1
    wmctrl -r Glimmerax -e 0,100,120,900,640
    sleep 1
    first_main=$(place Glimmerax) first_scene=$(place "Scene Manager")
    echo "after the moves: main window $first_main, Scene Manager $first_scene"
  else
    main=$(place Glimmerax) scene=$(place "Scene Manager")
    echo "start $run: main window $main, Scene Manager $scene"
    [ "$main" = "$first_main" ] || { echo "start $run: the main window is at $main, not $first_main"; status=1; }
    [ "$scene" = "$first_scene" ] || { echo "start $run: the Scene Manager is at $scene, not $first_scene"; status=1; }
  fi
  wmctrl -c Glimmerax
  for _ in $(seq 100); do kill -0 $gpid 2>/dev/null || break; sleep 0.1; done
  kill $gpid 2>/dev/null && { echo "run $run: the program did not end on close"; status=1; }
  wait $gpid 2>/dev/null
done
[ $status = 0 ] && echo "windows stay where they were"
exit $status
