#include "RunningInstance.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cstdio>

#include <string>

#include "gx_mailbox.h"
#include "settings_edit.h"

namespace beatscan {

bool HandOverToRunningInstance()
{
    const std::string title = "Beat Detection";
    if (!gx::mailbox::ReceiverExists("TformBeatscan", &title))
        return false;
    // A receiver that is listed but takes nothing belongs to a process that
    // is gone: then this one is the detector.
    return gx::mailbox::PostTo("TformBeatscan", title, {kShowMessage, 0, 0});
}

} // namespace beatscan

void StopStartingWithHost()
{
    if (gx::mailbox::PostToClass("TformGlimmerax", {beatscan::kNotWithHostMessage, 0, 0}) > 0)
        return;
    // The host's file, stored whole like the host stores it.
    TSettingsEdit edit(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       "/Glimmerax/Glimmerax.conf");
    edit.setValue("LaunchBeatscan", 0);
    QString why;
    if (edit.Changed() && !edit.Store(why))
        std::fprintf(stderr, "beatscan: the host's settings could not be written (%s)\n", qPrintable(why));
}

namespace beatscan {

QPoint PlaceBeside(const QSize &size, const QRect &screen, const QRect &host)
{
    const int gap = 8; // room for the window frames
    const QPoint candidates[] = {
        {host.center().x() - size.width() / 2, host.bottom() + gap + 30},
        {host.center().x() - size.width() / 2, host.top() - size.height() - gap - 30},
        {host.right() + gap, host.top()},
        {host.left() - size.width() - gap, host.top()},
    };
    for (QPoint at : candidates) {
        at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() - size.width())));
        const QRect place(at, size);
        if (screen.contains(place) && !place.intersects(host))
            return at;
    }
    return screen.bottomRight() - QPoint(size.width(), size.height() + 30);
}

QPoint PlaceBesideHost(const QSize &size, const QRect &screen)
{
    QRect host;
    const QStringList stored = QSettings("Glimmerax", "Glimmerax").value("MainWindow").toString().split(',');
    if (stored.size() == 4)
        host = QRect(stored[0].toInt(), stored[1].toInt(), stored[2].toInt(), stored[3].toInt());
    if (!host.isValid() || !screen.intersects(host)) {
        host = QRect(QPoint(0, 0), QSize(777, 560)); // the main window's first size, centred
        host.moveCenter(screen.center());
    }
    return PlaceBeside(size, screen, host);
}

} // namespace beatscan
