// beatscan: the beat detector. Without arguments the window "Beat Detection";
//   beatscan --analyse FILE [--mode spec|tracker]
// runs the detection over a sound file as fast as it goes and prints
// "time_s tempo_bpm" per beat and a summary line.
#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>

#include "Analysis.h"
#include "RunningInstance.h"
#include "TEndSignals.h"
#include "TformBeatscan.h"
#include "gx_audio.h"
#include "gx_theme.h"

namespace {
const char kUsage[] =
    "usage: beatscan [--analyse FILE [--mode spec|tracker]]\n"
    "\n"
    "Without options: the window \"Beat Detection\", which listens to a recording\n"
    "device and sends beats and tempo to every Beat module of Glimmerax.\n"
    "\n"
    "Options:\n"
    "  --analyse FILE  detect the beats of a sound file as fast as it goes and print\n"
    "                  \"time_s tempo_bpm\" per beat and a summary line\n"
    "  --mode MODE     spec (the bass detector, the default) or tracker\n"
    "  --help, -h      show this help\n"
    "\n"
    "Environment:\n"
    "  GLIMMERAX_AUDIO_FILE=FILE  play a sound file in real time, looping, as the\n"
    "                  default recording device\n"
    "\n"
    "Files:\n"
    "  ~/.config/Glimmerax/Beat Detection.conf  the settings\n"
    "\n"
    "Exit status: 0 on a normal end, 1 when a file cannot be analysed, 2 on a\n"
    "wrong command line.\n";

// The text goes to stderr, so it does not mix with the beat lines on stdout; main passes the 2 on
// as its exit status.
int Usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

// Beats are printed from the callback while Analyse is still running, the summary after it
// returns. A file that cannot be opened prints only to stderr and gives 1; one without beats still
// gives 0.
int AnalyseFile(const std::string &path, TDetectionMode mode)
{
    std::string error;
    auto file = gx::audio::TFileAnalysis::Open(path, 1, &error);
    if (!file) {
        std::fprintf(stderr, "beatscan: cannot analyse %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    auto detection = MakeDetection(mode);
    const TAnalysisResult result = Analyse(*file, *detection, [](const TAnalysedBeat &b) {
        // The tempo is held in tenths of a BPM: 1284 prints as 128.4.
        std::printf("%.3f %.1f\n", b.seconds, b.tempo / 10.0);
    });
    std::printf("%s\n", SummaryLine(result, mode).c_str());
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    std::string analyse;
    TDetectionMode mode = TDetectionMode::Bass;
    // An option that needs a value but stands last fails its i + 1 < argc test and ends in
    // Usage().
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!std::strcmp(argv[i], "--analyse") && i + 1 < argc)
            analyse = argv[++i];
        else if (!std::strcmp(argv[i], "--mode") && i + 1 < argc) {
            if (!ParseDetectionMode(argv[++i], mode)) {
                // The ++i above has already moved on, so argv[i] is the rejected mode word.
                std::fprintf(stderr, "beatscan: unknown mode \"%s\"\n", argv[i]);
                return Usage();
            }
        } else
            return Usage();
    }
    // Decided after the whole command line is read, so --mode may stand before or after --analyse.
    // Returning before QApplication is built lets the analysis run without a display.
    if (!analyse.empty())
        return AnalyseFile(analyse, mode);

    QApplication app(argc, argv);
    // A default-constructed QSettings takes its path from these two names, which match the
    // settings file in the help text.
    QApplication::setOrganizationName("Glimmerax");
    QApplication::setApplicationName("Beat Detection");
    QApplication::setApplicationDisplayName("Beat Detection");
    QApplication::setQuitOnLastWindowClosed(false); // hidden in the tray is still running
    // Asked before the window exists, so a second start ends here without building one.
    if (beatscan::HandOverToRunningInstance()) {
        std::fprintf(stderr, "beatscan: the beat detector is already running; it was brought to the front\n");
        return 0;
    }
    gx::theme::Apply(gx::theme::Stored()); // the look Glimmerax's View menu chose
    TformBeatscan window;
    window.show();
    CloseOnEndSignals(&window);
    // The window is declared after app and so destroyed before it, as widgets need a live
    // QApplication.
    return app.exec();
}
