// Pictures of desktops for comparing how the host draws them: loads a desktop
// file (or builds a chain of toggling modules), runs a number of passes with the
// data-flow display on, lets the event loop paint, and writes the view as PNG.
//
//   bench_grab OUT.png [--desktop FILE.gxd | --chain N] [--passes P] [--size WxH]
//
// The same command before and after a change of the drawing code gives two
// pictures that must match.
#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench_support.h"
#include "engine/GxError.h"
#include "desktop/TDesktopView.h"
#include "engine/TModuleRegistry.h"
#include "shell/TGlimmeraxSettings.h"
#include "show/DesktopTextFile.h"

namespace {

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: bench_grab OUT.png [--desktop FILE.gxd | --chain N] [--passes P] [--size WxH]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        usage();
    const char *out = argv[1];
    const char *desktopFile = nullptr;
    int chain = 0, passes = 3, width = 1000, height = 700;
    for (int k = 2; k < argc; ++k) {
        const bool hasValue = k + 1 < argc;
        if (!std::strcmp(argv[k], "--desktop") && hasValue)
            desktopFile = argv[++k];
        else if (!std::strcmp(argv[k], "--chain") && hasValue)
            chain = std::atoi(argv[++k]);
        else if (!std::strcmp(argv[k], "--passes") && hasValue)
            passes = std::atoi(argv[++k]);
        else if (!std::strcmp(argv[k], "--size") && hasValue && std::sscanf(argv[k + 1], "%dx%d", &width, &height) == 2)
            ++k;
        else
            usage();
    }
    if (!desktopFile && chain <= 0)
        usage();

    TBenchEnvironment environment;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    TGlimmeraxSettings settings;
    settings.WriteOnDestroy = false;
    settings.IntervalGraphics = 1;
    SetGxSettings(&settings);
    DiscoverBenchModules();

    int status = 0;
    {
        std::unique_ptr<TDesktopView> view;
        try {
            if (desktopFile) {
                view = std::make_unique<TDesktopView>(nullptr, nullptr);
                view->resize(width, height);
                if (!DesktopText::LoadDesktopText(*view, QString::fromLocal8Bit(desktopFile)))
                    std::fprintf(stderr, "bench_grab: %s did not load whole\n", desktopFile);
            } else {
                view = BuildChain(bench::Toggle, chain);
            }
        } catch (const std::exception &e) {
            std::fprintf(stderr, "bench_grab: %s\n", e.what());
            return 1;
        }
        view->resize(width, height);
        view->show();
        for (int k = 0; k < passes; ++k) {
            view->Pass();
            QApplication::processEvents();
        }
        QApplication::processEvents();
        if (!view->grab().toImage().save(QString::fromLocal8Bit(out))) {
            std::fprintf(stderr, "bench_grab: cannot write %s\n", out);
            status = 1;
        }
    }
    SetGxSettings(nullptr);
    GxRegistry().UnloadAll();
    return status;
}
