// Shared set-up of the benchmarks: a private environment for the Qt settings and
// runtime folders, module discovery, and desktops of a given shape and size.
#pragma once

#include <QString>

#include <memory>

class TDesktopView;

// Points XDG_RUNTIME_DIR and XDG_CONFIG_HOME at fresh 0700 folders and selects
// the offscreen platform; make it before the QApplication, free it after.
class TBenchEnvironment {
public:
    TBenchEnvironment();
    ~TBenchEnvironment();
    TBenchEnvironment(const TBenchEnvironment &) = delete;
    TBenchEnvironment &operator=(const TBenchEnvironment &) = delete;

private:
    QString root_;
};

// Registers the built module libraries and the benchmark-only modules.
void DiscoverBenchModules();
// Whether a registry key ("proc_link.dll") is known.
bool HaveModule(const QString &key);

namespace bench {
inline const QString Pulse = QStringLiteral("in_ticker.dll");
inline const QString Toggle = QStringLiteral("bench_toggle.dll");
inline const QString Connection = QStringLiteral("proc_link.dll");
inline const QString Split = QStringLiteral("proc_fork.dll");
inline const QString RunningAverage = QStringLiteral("proc_flip.dll");
inline const QString Differentiate = QStringLiteral("proc_delta.dll");
inline const QString Mixer = QStringLiteral("proc_merge.dll");
// The visual outputs a visuals desktop cycles through.
inline const QString Visuals[] = {QStringLiteral("out_gauge.dll"),     QStringLiteral("out_readout.dll"),
                                  QStringLiteral("out_glowlamp.dll"),  QStringLiteral("out_glowlamps.dll"),
                                  QStringLiteral("out_smallbars.dll"), QStringLiteral("out_bars.dll")};
} // namespace bench

// source -> Connection -> Connection ...; `modules` counts the source.
std::unique_ptr<TDesktopView> BuildChain(const QString &source, int modules);
// source -> RunningAverage -> Differentiate -> Mixer -> RunningAverage ...;
// `modules` counts the source. Every module touches all 1024 values.
std::unique_ptr<TDesktopView> BuildSpectrumChain(const QString &source, int modules);
// source -> Split -> 8 Connections, each -> Split -> 8 Connections ..., filled
// breadth-first until `modules` modules exist.
std::unique_ptr<TDesktopView> BuildFanOut(const QString &source, int modules);
// source -> Split, whose outputs 1..7 feed visual outputs (Meter, Display,
// RGBLight, MultiRGBLight, MiniSpectrum, Spectrum with its panel closed, in
// turn) and whose output 8 feeds the next Split, until `visuals` visual outputs
// exist.
std::unique_ptr<TDesktopView> BuildVisuals(const QString &source, int visuals);
// Output computations of one pass, assuming every action lets its block out
// (true for the modules the benchmarks use).
long OutputsPerPass(const TDesktopView &view);
// A Pulse source that fires once and then sends zeros: steady port values.
void MakePulseSteady(TDesktopView &view);
