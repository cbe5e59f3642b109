#include "fuzz_host.h"

#include <QApplication>

#include "desktop/TDesktopView.h"
#include "engine/TErrorReports.h"
#include "engine/TMessages.h"
#include "shell/HostStart.h"
#include "shell/TGlimmeraxSettings.h"

namespace fuzzhost {

void Start(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    static TGlimmeraxSettings settings;
    settings.SetDefaults();
    settings.WriteOnDestroy = false;
    SetGxSettings(&settings);
    TMessages::SetInteractive(false);
    TMessages::SetSink([](const QString &, const QString &) {});
    TErrorReports::SetHandler([](const QString &) {}); // the status bar's errors
    PrepareHost(GX_BIN_DIR, {});
    DiscoverModules(GX_BIN_DIR);
}

QString Text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

TScratchDesktop::TScratchDesktop() : view_(new TDesktopView(nullptr, nullptr)) {}

TScratchDesktop::~TScratchDesktop()
{
    delete view_;
    // What the desktop handed to the event loop to delete goes now, as it
    // would between two files of a session.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace fuzzhost
