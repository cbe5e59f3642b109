// What goes out on a beat: the beat message to every Beat receiver, and the
// two messages to the outside program's window when one is there.
#pragma once

namespace beatmessages {

constexpr const char *kBeatMessage = "glimmerax_beat";
constexpr const char *kBeatReceiverClass = "TGlimmeraxBeat";
constexpr const char *kOutsideClass = "TLJMainForm";

// Posts the beat with the tempo (BPM x 10) to every receiver of the Beat
// module's class; answers how many took it.
int PostBeat(int tempo);
// "2030" then "2031", wParam 434, to the first window of the outside program.
void NotifyOutsideProgram();

} // namespace beatmessages
