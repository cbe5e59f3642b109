#!/usr/bin/env bash
# Windows come back where they were, under a real X server and window manager
# (the offscreen platform has no frames, so it cannot show a window creeping by
# its title bar): the main window and the Scene Manager are moved and the main
# window resized in the first run; three more starts must show them at the same
# place and size.
#   check_window_places.sh BIN_DIR     (exit 77: skipped)
set -u
bin=$1
source "$(dirname "$0")/x_session.sh"
printf '[General]\nLaunchBeatscan=0\nLaunchDmxBridge=0\nSplash=0\n' >"$XDG_CONFIG_HOME/Glimmerax/Glimmerax.conf"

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
