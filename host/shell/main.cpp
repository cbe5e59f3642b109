// glimmerax: the host program.
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSplashScreen>

#include <csignal>
#include <cstdio>
#include <memory>

#include "TCommandLine.h"
#include "TToolCommands.h"
#include "TViewCommands.h"
#include "gx_version.h"
#include "TGlimmeraxSettings.h"
#include "TMessageBoxes.h"
#include "THeadless.h"
#include "THostOsc.h"
#include "TDriverQuestion.h"
#include "TStopSignals.h"
#include "TRemotePage.h"
#include "TRemoteShow.h"
#include "engine/TMessages.h"
#include "TformGlimmerax.h"

namespace {
QPixmap splashPicture()
{
    QPixmap pm(400, 251);
    pm.fill(QColor(12, 14, 30));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor beams[] = {QColor(255, 60, 90), QColor(70, 200, 255), QColor(255, 210, 60)};
    for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::NoPen);
        QColor c = beams[i];
        c.setAlpha(110);
        p.setBrush(c);
        const int x = 80 + i * 120;
        p.drawPolygon(QPolygon({QPoint(x, 0), QPoint(x - 70, 200), QPoint(x + 70, 200)}));
    }
    p.setPen(Qt::white);
    QFont f("Sans Serif", 28, QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(0, 70, 400, 50), Qt::AlignCenter, "Glimmerax");
    p.setFont(QFont("Sans Serif", 9));
    p.drawText(QRect(0, 118, 400, 20), Qt::AlignCenter, "V " GLIMMERAX_VERSION);
    return pm;
}
} // namespace

namespace {
// The program; main only adds the last word on what could not be started.
int run(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const TCommandLine cmd = TCommandLine::Parse(args);
    if (cmd.Help) {
        std::fputs(qPrintable(TCommandLine::Usage()), stdout);
        return 0;
    }
    if (cmd.Version) {
        std::puts("glimmerax " GLIMMERAX_VERSION);
        return 0;
    }
    for (const QString &u : cmd.Unknown)
        std::fprintf(stderr, "glimmerax: unknown option %s ignored (see --help)\n", qPrintable(u));
    if (cmd.Headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!cmd.Headless && !TCommandLine::DisplayAvailable()) {
        // Qt would abort in the QApplication constructor.
        std::fputs("glimmerax: no display: set DISPLAY or use --headless\n", stderr);
        return 1;
    }

    // Past a file-size limit a write fails (EFBIG) instead of killing the
    // program; every save goes through a temporary file, so the old one stays.
    std::signal(SIGXFSZ, SIG_IGN);
    TStopSignals::IgnoreBrokenPipes();

    QApplication app(argc, argv);
    QApplication::setApplicationName("Glimmerax");
    const QString appDir = QCoreApplication::applicationDirPath();

    auto settings = std::make_unique<TGlimmeraxSettings>();
    SetGxSettings(settings.get());
    static TMessageBoxes dialogs; // lives as long as anything may report
    TMessages::SetDialogs(&dialogs);
    TMessages::SetInteractive(!cmd.Headless);

    std::unique_ptr<QSplashScreen> splash;
    if (!cmd.Headless && settings->Splash) {
        splash = std::make_unique<QSplashScreen>(splashPicture());
        splash->show();
        app.processEvents();
    }
    QString splashLabel;
    auto progress = [&](const QString &label, const QString &text) {
        if (!splash)
            return;
        if (!label.isEmpty())
            splashLabel = label;
        splash->showMessage(splashLabel + " " + text, Qt::AlignBottom | Qt::AlignHCenter, Qt::white);
        app.processEvents();
    };

    int rc = 0;
    if (cmd.Headless) {
        // The show alone: no main window is built.
        THeadless headless(appDir);
        THostOsc osc(headless.Session());
        // A port that cannot be had is said; the show runs all the same.
        osc.Listen(HostOscPort(cmd.OscPort, settings->OscCommandPort));
        if (headless.Open(cmd.DesktopFile)) {
            const auto remote = TRemoteShow::Start(headless.Session(), cmd.RemotePort);
            rc = app.exec();
        } else {
            rc = 1;
        }
    } else {
        TformGlimmerax window(appDir, progress);
        splash.reset();
        window.show();
        if (cmd.Minimized || settings->StartMinimized)
            window.showMinimized();
        // A signal ends the run as the last window's close does, without asking.
        TStopSignals stop([&window] {
            window.Shutdown();
            QCoreApplication::quit();
        });
        DriverQuestion::AskAtStart(*settings, window.windowTitle(), [&window] { window.ToolCommands().OpenConfiguration(true); });
        window.OpenStartDesktop(cmd.DesktopFile);
        THostOsc osc(window.Session(), [&](bool on) { window.ViewCommands().SetPause(on); });
        osc.Listen(HostOscPort(cmd.OscPort, settings->OscCommandPort));
        std::unique_ptr<TRemoteShow> remote;
        auto startRemote = [&](int port) {
            remote.reset();
            if ((remote = TRemoteShow::Start(window.Session(), port)))
                remote->SetPause = [&window](bool on) { window.ViewCommands().SetPause(on); };
        };
        startRemote(cmd.RemotePort);
        TRemotePage::Applied = [&] { startRemote(-1); };
        rc = app.exec();
        TRemotePage::Applied = {};
        remote.reset();
        window.Shutdown();
    }
    settings.reset(); // writes the settings
    return rc;
}
} // namespace

int main(int argc, char **argv)
{
    // Out of memory or threads while the show is built (the clock's thread, a
    // big allocation): said in one line, and the program ends with status 1.
    try {
        return run(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "glimmerax: cannot run: %s\n", e.what());
        return 1;
    }
}
