/*
 * Shows the state of the port driver and changes it by running an external installer. Refresh
 * queries the driver and derives from the one answer the path text, the two state labels and which
 * buttons are enabled. Each button carries its verb to RunInstaller, which starts the program,
 * waits for a limited time and then calls Refresh, so the page shows what the query finds and not
 * what the verb was meant to do. RunInstaller also reopens the start-up question in the settings.
 */
#include "TDriverPage.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#include "TGlimmeraxSettings.h"
#include "gx_ports.h"

namespace {

QLabel *stateLabel(const QString &text, const char *colour)
{
    auto *label = new QLabel(text);
    label->setStyleSheet(QString("QLabel { color: %1; font-weight: bold; }").arg(colour));
    return label;
}

QString systemRoot()
{
    return qEnvironmentVariable("GLIMMERAX_SYSTEM_ROOT");
}

} // namespace

TDriverPage::TDriverPage(QWidget *parent)
    : QWidget(parent), installer_(QCoreApplication::applicationDirPath() + "/portdrv")
{
    setObjectName("DriverPage");
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel("Portdrv.sys location:"));
    // The page keeps the driver's old name; on Linux it stands for ppdev.
    auto *meaning = new QLabel("On Linux the port driver is the kernel's ppdev module: installing it"
                               " loads ppdev now (or by hand) and at every boot.");
    meaning->setObjectName("DriverMeaning");
    meaning->setWordWrap(true);
    meaning->setStyleSheet("color: palette(placeholder-text);");
    v->addWidget(meaning);
    path_ = new QLabel;
    path_->setObjectName("DriverPath");
    path_->setWordWrap(true);
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(path_);
    auto *states = new QHBoxLayout;
    started_ = stateLabel("Started", "green");
    stopped_ = stateLabel("Stopped", "red");
    states->addWidget(started_);
    states->addWidget(stopped_);
    states->addStretch();
    v->addLayout(states);
    installAuto_ = verbButton("installauto");
    installManual_ = verbButton("installmanual");
    remove_ = verbButton("remove");
    start_ = verbButton("start");
    stop_ = verbButton("stop");
    remove_->setText("&Remove driver");
    start_->setText("&Start driver");
    stop_->setText("S&top driver");
    for (QPushButton *b : {installAuto_, installManual_, remove_, start_, stop_})
        v->addWidget(b);
    // Needs all the labels and buttons made above, since it sets every one of them.
    Refresh();
}

QPushButton *TDriverPage::verbButton(const QString &verb)
{
    auto *button = new QPushButton;
    button->setObjectName(verb);
    // The verb is captured by value because the click comes long after this call has returned.
    connect(button, &QPushButton::clicked, this, [this, verb] { RunInstaller(verb); });
    return button;
}

void TDriverPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Refresh();
}

void TDriverPage::Refresh()
{
    TGxPortDriverStatus status;
    GxPortDriverQuery(nullptr, &status);
    // Everything below hangs on this: with any error both state labels are hidden, and only the
    // two install buttons stay enabled.
    const bool installed = status.LastError == 0;
    if (installed)
        path_->setText(QString::fromUtf8(status.Path));
    else if (status.LastError == GX_DRIVER_NOT_INSTALLED)
        path_->setText("(portdrv.sys not found)");
    else
        path_->setText(QString("(error %1)").arg(status.LastError));
    path_->setToolTip(installed ? QString()
                                : "ppdev is not installed for Glimmerax: no /etc/modules-load.d/glimmerax-ppdev.conf");
    // States 1 and 7 count as stopped and any other as running: an installed driver in state 4
    // shows "Started" and can be stopped but not started.
    const bool running = installed && status.State != 1 && status.State != 7;
    started_->setVisible(installed && running);
    stopped_->setVisible(installed && !running);
    installAuto_->setText(installed ? "R&epair driver (auto start)" : "&Install driver (auto start)");
    installManual_->setText(installed ? "R&epair driver (manual start)" : "&Install driver (manual start)");
    remove_->setEnabled(installed);
    start_->setEnabled(installed && !running);
    stop_->setEnabled(installed && running);
}

void TDriverPage::RunInstaller(const QString &verb)
{
    if (TGlimmeraxSettings *settings = GxSettings())
        settings->SmallPortQuery = false; // the start-up question comes back
    QStringList arguments;
    // The root goes before the verb, so a root of /tmp/r with the verb remove gives "--root /tmp/r
    // remove".
    if (!systemRoot().isEmpty())
        arguments << "--root" << systemRoot();
    arguments << verb;
    // Owned by the application: an installer that outlasts the wait runs on.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setWorkingDirectory(QCoreApplication::applicationDirPath());
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // QProcess does not emit finished for a program that could not be started, so that case needs
    // its own deletion. After a crash finished does come, hence the test for FailedToStart alone.
    connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    process->start(installer_, arguments);
    // Blocks the window for up to 5 seconds. If the installer takes 8, Refresh shows the state at
    // 5, and the page catches up at its next showing or button press. The deleteLater calls above
    // take effect only back in the event loop, so process stays valid during the wait.
    process->waitForFinished(5000);
    Refresh();
}
