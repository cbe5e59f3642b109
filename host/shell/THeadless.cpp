/*
 * Runs a show on the session alone and reports on standard error. The constructor prepares the
 * host, builds the session and its companions, and only then hooks up the stop signals and the
 * status timer. Open loads the desktop into the started session. A stop signal shuts the session
 * down and quits the event loop; the destructor then calls Shutdown again, so that call has to
 * stand being repeated.
 */
#include "THeadless.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "HostStart.h"
#include "TCompanions.h"
#include "TDmxStatus.h"
#include "TGlimmeraxSettings.h"
#include "TStopSignals.h"
#include "TformDLOP.h"
#include "desktop/TDesktopView.h"
#include "engine/StopRequest.h"
#include "show/DesktopTextFile.h"
#include "show/TDesktopDocument.h"
#include "show/TShowSession.h"

THeadless::THeadless(const QString &appDir) : appDir_(appDir)
{
    PrepareHost(appDir, [] { return TformDLOP::Run(nullptr); });
    session_ = std::make_unique<TShowSession>();
    session_->Desktop()->SetShown(false);
    DiscoverModules(appDir);
    companions_ = std::make_unique<TCompanions>(appDir);
    if (GxSettings())
        companions_->Start(*GxSettings());
    session_->Start();
    // The DMX state, as a window's status bar shows it, on standard error.
    connect(new TDmxStatus(this), &TDmxStatus::LinkChanged, this,
            [](const QString &text) { std::fprintf(stderr, "glimmerax: %s\n", qPrintable(text)); });

    signals_ = new TStopSignals(
        [this] {
            // The status line on a terminal ends without a newline, so one is needed before this
            // message.
            if (tty_)
                std::fputc('\n', stderr);
            std::fprintf(stderr, "glimmerax: stopping\n");
            session_->Shutdown();
            QCoreApplication::quit();
        },
        this);
    tty_ = isatty(STDERR_FILENO);
    connect(&status_, &QTimer::timeout, this, [this] { statusLine(); });
    status_.start(tty_ ? 1000 : 10000);
}

THeadless::~THeadless()
{
    // Deleted by hand because its callback uses session_: as a QObject child it would outlive the
    // members, which go before ~QObject deletes children.
    delete signals_;
    signals_ = nullptr;
    session_->Shutdown();
    companions_->Close(GxSettings());
    DesktopText::SetDlopChooser({});
}

bool THeadless::Open(const QString &desktopFile)
{
    if (!session_->OpenStartDesktop(desktopFile, appDir_)) {
        // Nobody watches a headless show: an empty one must not look alive.
        std::fputs("glimmerax: the desktop did not load; stopping\n", stderr);
        return false;
    }
    const QString file = session_->Document().FileName();
    std::fprintf(stderr, "glimmerax: running %s (%d modules) headless; Ctrl+C stops\n",
                 file.isEmpty() ? "a new desktop" : qPrintable(file), session_->Desktop()->Count());
    return true;
}

void THeadless::statusLine()
{
    const uint64_t passes = session_->Desktop()->Patch().PassCount();
    // The nominal timer interval, not a measured time: 4000 new passes at 10000 ms give 4000 / 10
    // = 400 passes/s.
    const double seconds = status_.interval() / 1000.0;
    const QString file = session_->Document().FileName();
    // Joined, not formatted: a file name may hold "%1".
    const QString line = "glimmerax: " + (file.isEmpty() ? QString("new desktop") : QFileInfo(file).fileName())
                         + ", " + QString::number(session_->Desktop()->Count()) + " modules, "
                         + QString::number((passes - lastPasses_) / seconds, 'f', 0) + " passes/s";
    lastPasses_ = passes;
    // The carriage return rewrites the line in place; the trailing spaces cover up to three
    // characters left from a longer one.
    if (tty_)
        std::fprintf(stderr, "\r%s   ", qPrintable(line));
    else
        std::fprintf(stderr, "%s\n", qPrintable(line));
}
