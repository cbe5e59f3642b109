/*
 * Opens the configuration, about and help windows and runs a stress test that opens and closes
 * details windows. The configuration dialog is filled from the settings, and only OK writes them
 * back, with the processing clock stopped while the intervals change.
 */
#include "TToolCommands.h"

#include <QEventLoop>
#include <QTimer>

#include "TGlimmeraxSettings.h"
#include "TformAbout.h"
#include "TformConfiguration.h"
#include "TformGlimmerax.h"
#include "TformHelp.h"
#include "desktop/TModule.h"
#include "engine/TProcessingClock.h"

namespace {
void waitMs(int ms)
{
    // The nested loop keeps handling events while it waits, so the window can shut down meanwhile;
    // StressTest therefore tests shutDown_ before each round.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

void TToolCommands::OpenConfiguration(bool driverPage)
{
    TformConfiguration dialog(&w_);
    dialog.Load(*GxSettings());
    if (driverPage)
        dialog.SelectDriverPage();
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.Store(
        *GxSettings(), [this] { w_.Session().StopClock(); }, [this] { w_.Session().StartClock(); });
    w_.ViewCommands().ApplyWindowSettings();
}

void TToolCommands::ShowAbout()
{
    TformAbout about(&w_);
    about.exec();
}

void TToolCommands::StressTest(int rounds)
{
    // Two waits of 100 ms make 10000 rounds last at least 2000 seconds.
    for (int round = 0; round < rounds && !w_.shutDown_; ++round) {
        for (TModule *m : w_.desktop_->Modules())
            if (m->FileName() == "in_padarea.dll")
                w_.Details().Open(m);
        waitMs(100);
        w_.Details().CloseAll();
        waitMs(100);
    }
}

void TToolCommands::ShowHelp()
{
    if (!w_.help_)
        w_.help_ = new TformHelp(&w_, w_.appDir_);
    w_.help_->show();
    w_.help_->raise();
    w_.help_->activateWindow();
}
