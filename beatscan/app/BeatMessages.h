// What goes out on a beat: the beat message to every Beat receiver, and the
// two messages to the outside program's window when one is there.
#pragma once

namespace beatmessages {

constexpr const char *kBeatMessage = "glimmerax_beat";
constexpr const char *kBeatReceiverClass = "TGlimmeraxBeat";
constexpr const char *kOutsideClass = "TLJMainForm";
// The bar, beside the beat message and after it (the Tracker only): wParam the
// beat's place in its 4/4 bar, 1 (the downbeat) to 4, 0 while unknown and once
// at the end; lParam the tempo as in the beat message.
constexpr const char *kBarMessage = "glimmerax_bar";
constexpr const char *kBarReceiverClass = "TGlimmeraxBar";

// Posts the beat with the tempo (BPM x 10) to every receiver of the Beat
// module's class; answers how many took it.
int PostBeat(int tempo);
// Posts the bar position to every receiver of the Bar module's class.
int PostBar(int barBeat, int tempo);
// "2030" then "2031", wParam 434, to the first window of the outside program.
void NotifyOutsideProgram();

} // namespace beatmessages
