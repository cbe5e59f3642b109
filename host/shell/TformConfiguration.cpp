/*
 * Builds the six-page configuration dialog and moves values between its widgets and the settings.
 * The caller runs Load before showing the dialog and Store after it is accepted, so Cancel leaves
 * the values handled by these two untouched. The list on the left selects the page in the stack by
 * row number, and the last page is remembered for the next opening in the same run. The Remote
 * page is saved by the OK button itself, before Store runs, and can keep the dialog open.
 * Intervals are shown as slider positions and converted on the way in and out.
 */
#include "TformConfiguration.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "TDmxPage.h"
#include "TDriverPage.h"
#include "TRemotePage.h"
#include "TGlimmeraxSettings.h"
#include "gx_common.h"

namespace {
// Lives outside the dialog because a new dialog is made for each opening; it is lost when the
// program ends.
int g_lastPage = 0; // the dialog opens on the page it was closed on
const char *kPages[6] = {"Appearance", "Performance", "Startup", "Smallport driver", "DMX", "Remote"};

QLabel *headerBar(const QString &text)
{
    auto *bar = new QLabel(text);
    bar->setObjectName("header");
    bar->setStyleSheet("QLabel { background: palette(highlight); color: palette(highlighted-text); "
                       "font-weight: bold; padding: 3px; }");
    return bar;
}

// The layout makes `content` a child of the returned widget, which the stack then owns. The
// stretch at the end keeps a short page at the top.
QWidget *page(const QString &name, QWidget *content)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(headerBar(name));
    v->addWidget(content);
    v->addStretch();
    return w;
}

QSlider *trackBar(const QString &objectName)
{
    auto *bar = new QSlider(Qt::Horizontal);
    bar->setObjectName(objectName);
    // These are 500 positions and not milliseconds: values must pass through PositionOfInterval
    // and IntervalOfPosition. A higher position lies nearer the end labelled fast.
    bar->setRange(0, 499);
    bar->setTickInterval(50);
    bar->setTickPosition(QSlider::TicksBelow);
    return bar;
}

QWidget *withEnds(QSlider *bar, const QString &left, const QString &right)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(left));
    h->addWidget(bar, 1);
    h->addWidget(new QLabel(right));
    return w;
}

QCheckBox *check(const QString &caption, const QString &objectName)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(objectName);
    return box;
}
} // namespace

TformConfiguration::TformConfiguration(QWidget *parent) : QDialog(parent)
{
    setObjectName("TformConfiguration");
    setWindowTitle("Configuration");
    list_ = new QListWidget;
    for (const char *p : kPages)
        list_->addItem(p);
    list_->setFixedWidth(110);
    stack_ = new QStackedWidget;
    stack_->setMinimumWidth(340);
    // The pages must be added in the order of kPages, because the list row is used as the stack
    // index. The numbers 1, 3 and 5 used for rows in this class depend on that order too.
    stack_->addWidget(appearancePage());
    stack_->addWidget(performancePage());
    stack_->addWidget(startupPage());
    stack_->addWidget(driverPage());
    stack_->addWidget(page(kPages[4], new TDmxPage));
    auto *remote = new TRemotePage;
    stack_->addWidget(page(kPages[5], remote));
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when nothing is selected, which is no page and must not be remembered.
        if (row < 0)
            return;
        stack_->setCurrentIndex(row);
        // This runs for changes made by code as well: after SelectDriverPage the next plain
        // opening also starts on row 3, unless another page was picked, and Cancel does not undo
        // it.
        g_lastPage = row;
        if (row == 1)
            fillTimerDetails();
    });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Save decides whether the dialog may close. If it returns false, nothing is accepted, the
    // Remote page comes to the front and the user can correct it or cancel.
    connect(buttons, &QDialogButtonBox::accepted, this, [this, remote] {
        if (remote->Save())
            accept();
        else
            list_->setCurrentRow(5); // where it says why
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(list_);
    top->addWidget(stack_, 1);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addWidget(buttons);
    // At least the classic 445 x 313, larger where this system's fonts need it.
    setFixedSize(sizeHint().expandedTo(QSize(445, 313)));
}

QWidget *TformConfiguration::appearancePage()
{
    auto *group = new QGroupBox("Appearance");
    auto *v = new QVBoxLayout(group);
    // The boxes are kept in members for Load and Store, but the group owns them through its
    // layout, so they must not be deleted separately.
    v->addWidget(splash_ = check("&Show splash screen", "Splash"));
    v->addWidget(startMinimized_ = check("Start &minimized", "StartMinimized"));
    v->addWidget(toTray_ = check("&Minimize to system tray", "MinimizeToSystemTray"));
    v->addWidget(onTop_ = check("&Always on top", "AlwaysOnTop"));
    v->addWidget(tooltips_ = check("Show &tooltips", "ShowTooltips"));
    return page(kPages[0], group);
}

QWidget *TformConfiguration::performancePage()
{
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);

    auto *processingGroup = new QGroupBox("Processing Interval");
    auto *pv = new QVBoxLayout(processingGroup);
    processing_ = trackBar("ProcessingInterval");
    pv->addWidget(withEnds(processing_, "Slow", "Fast"));
    intervalMessage_ = new QLabel;
    intervalMessage_->setWordWrap(true);
    restoreLink_ = new QLabel("<a href=\"#\">Restore default setting</a>");
    // Moving the slider is enough: its valueChanged signal reaches processingChanged, which
    // changes the message and hides this link.
    connect(restoreLink_, &QLabel::linkActivated, this,
            [this] { processing_->setValue(PositionOfInterval(10)); });
    pv->addWidget(intervalMessage_);
    pv->addWidget(restoreLink_);
    connect(processing_, &QSlider::valueChanged, this, [this](int pos) { processingChanged(pos); });
    v->addWidget(processingGroup);

    auto *graphicsGroup = new QGroupBox("Graphics Update Interval");
    auto *gv = new QVBoxLayout(graphicsGroup);
    graphics_ = trackBar("GraphicsInterval");
    gv->addWidget(withEnds(graphics_, "Slow", "Immediate"));
    v->addWidget(graphicsGroup);

    auto *timerGroup = new QGroupBox("Sub Timer Details");
    auto *tv = new QVBoxLayout(timerGroup);
    timerDetails_ = new QLabel;
    timerDetails_->setWordWrap(true);
    timerFrequency_ = new QLabel;
    timerFrequency_->setStyleSheet("color: grey;");
    tv->addWidget(timerDetails_);
    tv->addWidget(timerFrequency_);
    v->addWidget(timerGroup);
    return page(kPages[1], content);
}

QWidget *TformConfiguration::startupPage()
{
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    auto *startup = new QGroupBox("Startup");
    auto *sv = new QVBoxLayout(startup);
    sv->addWidget(launchBeatscan_ = check("Launch &Beat Detection with Glimmerax", "LaunchBeatscan"));
    sv->addWidget(launchBridge_ = check("Launch &DMX Bridge with Glimmerax", "LaunchDmxBridge"));
    auto *shutdown = new QGroupBox("Shutdown");
    auto *dv = new QVBoxLayout(shutdown);
    dv->addWidget(closeBeatscan_ =
                      check("Close B&eat Detection after closing last Glimmerax instance", "CloseBeatscan"));
    dv->addWidget(closeBridge_ = check("Close DMX B&ridge after closing last Glimmerax instance", "CloseDmxBridge"));
    // The host's OSC commands (a tablet runs the show); from the next start on.
    auto *osc = new QHBoxLayout;
    osc->addWidget(new QLabel("&OSC commands on UDP port:"));
    oscPort_ = new QSpinBox;
    oscPort_->setObjectName("OscCommandPort");
    oscPort_->setRange(0, 65535);
    // Qt shows this text in place of the minimum, so port 0 reads as "off" and Store writes 0 for
    // it.
    oscPort_->setSpecialValueText("off");
    osc->addWidget(oscPort_);
    osc->addStretch();
    sv->addLayout(osc);
    v->addWidget(startup);
    v->addWidget(shutdown);
    return page(kPages[2], content);
}

QWidget *TformConfiguration::driverPage()
{
    return page(kPages[3], new TDriverPage);
}

void TformConfiguration::processingChanged(int position)
{
    // The interval is compared and not the position, so each position that converts to 10 counts
    // as the default.
    const bool standard = IntervalOfPosition(position) == 10;
    if (standard) {
        intervalMessage_->setText("The interval is set to the default setting.");
        intervalMessage_->setStyleSheet("color: green; font-weight: bold;");
    } else {
        intervalMessage_->setText("Changing the interval can cause unexpected effects in existing projects.");
        intervalMessage_->setStyleSheet("color: maroon; font-weight: bold;");
    }
    restoreLink_->setVisible(!standard);
}

void TformConfiguration::fillTimerDetails()
{
    // A frequency of zero or less is shown as Compatibility mode, with the line for the ticks
    // hidden.
    const int64_t frequency = ClockFrequency();
    if (frequency > 0) {
        timerDetails_->setText("Sub timers are running in High Precision mode.");
        timerDetails_->setStyleSheet("color: green;");
        timerFrequency_->setText("(" + QString::number(frequency) + " ticks per second)");
        timerFrequency_->show();
    } else {
        timerDetails_->setText("Sub timers are running in Compatibility mode!");
        timerDetails_->setStyleSheet("color: maroon;");
        timerFrequency_->hide();
    }
}

// Must run before the dialog is shown, or Store would write the widgets' initial values over the
// settings. The Driver, DMX and Remote pages get nothing from here.
void TformConfiguration::Load(const TGlimmeraxSettingsValues &s)
{
    processing_->setValue(PositionOfInterval(s.Interval));
    processingChanged(processing_->value()); // also when the value did not change
    graphics_->setValue(PositionOfInterval(s.IntervalGraphics));
    splash_->setChecked(s.Splash);
    startMinimized_->setChecked(s.StartMinimized);
    toTray_->setChecked(s.MinimizeToSystemTray);
    onTop_->setChecked(s.AlwaysOnTop);
    tooltips_->setChecked(s.ShowTooltips);
    launchBeatscan_->setChecked(s.LaunchBeatscan);
    launchBridge_->setChecked(s.LaunchDmxBridge);
    closeBeatscan_->setChecked(s.CloseBeatscan);
    closeBridge_->setChecked(s.CloseDmxBridge);
    oscPort_->setValue(s.OscCommandPort);
    fillTimerDetails();
}

void TformConfiguration::Store(TGlimmeraxSettingsValues &s, const std::function<void()> &stopClock,
                               const std::function<void()> &startClock) const
{
    s.Splash = splash_->isChecked();
    s.StartMinimized = startMinimized_->isChecked();
    s.MinimizeToSystemTray = toTray_->isChecked();
    s.AlwaysOnTop = onTop_->isChecked();
    s.ShowTooltips = tooltips_->isChecked();
    s.LaunchBeatscan = launchBeatscan_->isChecked();
    s.LaunchDmxBridge = launchBridge_->isChecked();
    s.CloseBeatscan = closeBeatscan_->isChecked();
    s.CloseDmxBridge = closeBridge_->isChecked();
    s.OscCommandPort = oscPort_->value();
    // The clock stands still while both intervals are replaced, so it starts again with the new
    // pair. The stop and start happen even when neither interval changed. The callbacks are called
    // unchecked, so both must be set.
    stopClock();
    s.Interval = IntervalOfPosition(processing_->value());
    s.IntervalGraphics = IntervalOfPosition(graphics_->value());
    startClock();
}

void TformConfiguration::SelectDriverPage()
{
    // Called before the dialog is shown, this leaves a current row, so showEvent does not replace
    // it with the remembered page.
    list_->setCurrentRow(3);
}

void TformConfiguration::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only a list without a current row gets the remembered page. Setting it raises
    // currentRowChanged, which brings up the matching page, and on row 1 also refreshes the timer
    // details.
    if (list_->currentRow() < 0)
        list_->setCurrentRow(g_lastPage);
    list_->setFocus();
}
