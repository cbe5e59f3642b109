#!/usr/bin/env bash
# The beat detector on a machine without its sound card, in a real X server:
# it keeps running, its error box says why, and its window does not open over
# where Glimmerax's main window opens.
#   check_beatscan_window.sh BIN_DIR     (exit 77: skipped)
set -u
bin=$1
source "$(dirname "$0")/x_session.sh"
export GLIMMERAX_AUDIO_FILE=$work/no-such-sound.wav # the default device, and it is not there

QT_QPA_PLATFORM=xcb "$bin/beatscan" >"$work/beatscan.log" 2>&1 &
bpid=$!
pids+=($bpid)
status=0
wait_for "Beat Detection" || { echo "the window did not appear"; cat "$work/beatscan.log"; exit 1; }
# The box's title carries the program's name after its own.
for _ in $(seq 50); do wmctrl -l | grep -q "Beat Detector" && break; sleep 0.1; done
wmctrl -l | grep -q "Beat Detector" || { echo "no error box"; status=1; }
sleep 1
kill -0 $bpid 2>/dev/null || { echo "beatscan ended (crashed?) with its error box:"; cat "$work/beatscan.log"; exit 1; }
read -r x y w h <<<"$(place "Beat Detection")"
# Glimmerax's first place: 777 x 560 in the middle of the 1600 x 1000 screen.
if [ $((x + w)) -gt 411 ] && [ $x -lt $((411 + 777)) ] && [ $((y + h)) -gt 220 ] && [ $y -lt $((220 + 560)) ]; then
  echo "the beat detector at $x,$y ${w}x$h lies over the main window"; status=1
fi
[ $status = 0 ] && echo "the beat detector keeps running beside the main window"
exit $status
