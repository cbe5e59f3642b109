// beatscan: the beat detector. Without arguments the window "Beat Detection";
//   beatscan --analyse FILE [--mode spec|tracker]
// runs the detection over a sound file as fast as it goes and prints
// "time_s tempo_bpm" per beat and a summary line.
#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>

#include "TAnalysis.h"
#include "TEndSignals.h"
#include "TformBeatscan.h"
#include "gx_audio.h"

namespace {
int Usage()
{
    std::fprintf(stderr, "usage: beatscan [--analyse FILE [--mode spec|tracker]]\n");
    return 2;
}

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
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--analyse") && i + 1 < argc)
            analyse = argv[++i];
        else if (!std::strcmp(argv[i], "--mode") && i + 1 < argc) {
            if (!ParseDetectionMode(argv[++i], mode)) {
                std::fprintf(stderr, "beatscan: unknown mode \"%s\"\n", argv[i]);
                return Usage();
            }
        } else
            return Usage();
    }
    if (!analyse.empty())
        return AnalyseFile(analyse, mode);

    QApplication app(argc, argv);
    QApplication::setOrganizationName("Glimmerax");
    QApplication::setApplicationName("Beat Detection");
    QApplication::setApplicationDisplayName("Beat Detection");
    QApplication::setQuitOnLastWindowClosed(false); // hidden in the tray is still running
    TformBeatscan window;
    window.show();
    CloseOnEndSignals(&window);
    return app.exec();
}
