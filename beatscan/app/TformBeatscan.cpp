/*
 * Runs the beat detector's window: a timer reads spectra from the recording, the bass detection
 * and, when switched on, the tracker judge them, and each beat goes out as messages, to Link, and
 * to the marker and tray icon. The controls hold the settings: their change handlers pass values
 * on to bass_, and Settings reads them back for saving. The constructor builds the controls first,
 * applies defaults and stored values, then creates the timer before StartRecording, which starts
 * it. End shuts this down once, from closeEvent or the destructor, whichever comes first.
 */
#include "TformBeatscan.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "BeatMessages.h"
#include "RunningInstance.h"
#include "TBeatTracker.h"
#include "THistoryGraph.h"
#include "TLinkLeader.h"
#include "TTrayAnimation.h"
#include "TformConfig.h"
#include "gx_audio.h"
#include "gx_common.h"
#include "gx_mailbox.h"

namespace {
constexpr const char *kTitle = "Beat Detection";

struct TPreset {
    const char *caption;
    int average1, average2, selectMax, extend;
};
constexpr TPreset kPresets[3] = {
    {"Normal", 10, 1000, 1000, 80},
    {"Fast", 250, 1000, 1000, 20},
    {"All-round", 84, 625, 495, 20},
};

// Without a display nobody could dismiss a modal box, so errors go to standard error instead.
bool Headless()
{
    const QString p = QGuiApplication::platformName();
    return p == "offscreen" || p == "minimal";
}

void ShowError(QWidget *parent, const QString &text)
{
    if (Headless()) {
        std::fprintf(stderr, "beatscan: Beat Detector: %s\n", qPrintable(text));
        return;
    }
    QMessageBox::critical(parent, "Beat Detector", text);
}

// No layout manages these labels, so each is sized to its text here, after the bold style has
// changed the width; whoever changes the text later must call adjustSize again.
QLabel *Label(QWidget *parent, const QString &text, int x, int y, const QColor &colour = {})
{
    auto *l = new QLabel(text, parent);
    l->move(x, y);
    if (colour.isValid()) {
        l->setStyleSheet(QString("color: %1; font-weight: bold").arg(colour.name()));
    }
    l->adjustSize();
    return l;
}
} // namespace

TformBeatscan::TformBeatscan(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName("formBeatscan");
    setWindowTitle(kTitle);
    setFixedSize(777, 189);
    setFont(QFont("MS Sans Serif", 8));
    BuildControls();

    // Defaults, then the stored settings on top.
    ApplySettings(TStoredSettings{});
    TStoredSettings stored = LoadStoredSettings();
    const std::vector<std::string> devices = gx::audio::DeviceDescriptions();
    const std::optional<int> card = FindStoredSoundCard(stored, devices);
    // A missing card keeps its stored index and name, so StartRecording can name it and End saves
    // it again for a later start when it may be back.
    soundCardMissing_ = !card;
    if (card) {
        stored.soundcard = *card;
        if (*card >= 0)
            stored.soundcardName = devices[size_t(*card)];
    }
    ApplySettings(stored);
    // setValue emits nothing when the value stays the same, so the labels and bass_ are brought up
    // to date once more by hand.
    UpdateAverages();
    link_ = std::make_unique<TLinkLeader>(this);

    ClockInit();
    std::string error;
    // Both requests wait for the event loop, so the callback has returned before the window closes
    // or comes up. Without a receiver the program still runs.
    receiver_ = gx::mailbox::TReceiver::Create(
        "TformBeatscan", kTitle,
        [this](const gx::mailbox::TMessage &m) {
            if (m.name == gx::mailbox::kCloseMessage)
                QTimer::singleShot(0, this, &QWidget::close);
            else if (m.name == beatscan::kShowMessage)
                QTimer::singleShot(0, this, &TformBeatscan::RestoreFromTray);
        },
        &error);
    if (!receiver_)
        std::fprintf(stderr, "beatscan: no mailbox receiver, the host cannot close this program: %s\n",
                     error.c_str());

    process_ = new QTimer(this);
    process_->setObjectName("tProcess");
    process_->setTimerType(Qt::PreciseTimer);
    process_->setInterval(5);
    connect(process_, &QTimer::timeout, this, &TformBeatscan::Tick);
    // May fail and leave the timer stopped. Ticks need the event loop, so the first one comes
    // after the constructor has made tray_.
    StartRecording();

    tray_ = new TTrayAnimation(kTitle, this);
    connect(tray_, &TTrayAnimation::Clicked, this, &TformBeatscan::RestoreFromTray);
    tray_->Show();

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(beatscan::PlaceBesideHost(size(), screen->availableGeometry()));
    // From here on, a moved average slider or a changed extend time releases the preset buttons.
    handlersAttached_ = true;
}

TformBeatscan::~TformBeatscan()
{
    End();
}

void TformBeatscan::BuildControls()
{
    const char *captions[5] = {"RunningAverage:", "SelectMax:", "Level:", "Selected level:", "RunningAverage2:"};
    const char *names[5] = {"pRunningAverage", "pSelectMax", "pLevel", "pSelectedLevel", "pRunningAverage2"};
    const QColor colours[5] = {{}, Qt::darkGreen, {}, {}, Qt::red};
    // The bars start past the widest caption: with a wider font than the one
    // the layout was drawn for, the columns move right into the room before
    // the settings column instead of cutting the captions off.
    int widest = 0;
    QLabel *captionLabels[5];
    for (int i = 0; i < 5; ++i) {
        captionLabels[i] = Label(this, captions[i], 8, 8 + 24 * i, colours[i]);
        widest = std::max(widest, captionLabels[i]->width());
    }
    // A widest caption of 130 pixels gives 8 + 130 + 6 - 120 = 24, and 100 gives no shift. At the
    // limit of 44 the bars end at 426 and the value labels start at 436, before the line at 504.
    const int dx = std::clamp(8 + widest + 6 - 120, 0, 44);
    for (int i = 0; i < 5; ++i) {
        bars_[i] = new QProgressBar(this);
        bars_[i]->setObjectName(names[i]);
        bars_[i]->setGeometry(120 + dx, 8 + 24 * i, 262, 17);
        bars_[i]->setRange(0, 5119);
        bars_[i]->setValue(0);
        bars_[i]->setTextVisible(false);
    }

    auto trackBar = [this, dx](const char *name, int top, QLabel *&label) {
        auto *s = new QSlider(Qt::Horizontal, this);
        s->setObjectName(name);
        s->setGeometry(113 + dx, top, 276, 9);
        s->setRange(1, 1000);
        s->setPageStep(50);
        label = Label(this, "", 392 + dx, top - 2);
        return s;
    };
    average1_ = trackBar("trackBarRunningAverage1", 21, average1Label_);
    selectMax_ = trackBar("trackBarSelectMaxFactor", 45, selectMaxLabel_);
    average2_ = trackBar("trackBarRunningAverage2", 117, average2Label_);
    connect(average1_, &QSlider::valueChanged, this, [this] {
        UpdateAverages();
        ReleasePresets();
    });
    connect(average2_, &QSlider::valueChanged, this, [this] {
        UpdateAverages();
        ReleasePresets();
    });
    // Unlike the two average sliders and the extend time, this one does not release the preset
    // buttons.
    connect(selectMax_, &QSlider::valueChanged, this, [this](int v) {
        selectMaxLabel_->setText(QString("%1 / 1000").arg(v));
        selectMaxLabel_->adjustSize();
        // The parameters are read, changed in one field and set again, so the other fields keep
        // what their own controls gave them.
        TBassParameters p = bass_.Parameters();
        p.selectMaxFactor = v;
        bass_.SetParameters(p);
    });

    QLabel *extendLabel = Label(this, "&Extend time (ms):", 520, 12);
    extend_ = new QSpinBox(this);
    extendLabel->setBuddy(extend_);
    extend_->setObjectName("eExtend");
    extend_->setGeometry(616, 8, 56, 21);
    extend_->setRange(1, 1000);
    extend_->setSingleStep(10);
    connect(extend_, &QSpinBox::valueChanged, this, [this](int v) {
        TBassParameters p = bass_.Parameters();
        p.extendMs = v;
        bass_.SetParameters(p);
        ReleasePresets();
    });
    Label(this, "Volume preboost:", 520, 36);
    preboost_ = new QSpinBox(this);
    preboost_->setObjectName("editPreBoost");
    preboost_->setGeometry(616, 32, 56, 21);
    preboost_->setRange(1, 200);
    preboost_->setGroupSeparatorShown(false);
    connect(preboost_, &QSpinBox::valueChanged, this, [this](int v) {
        TBassParameters p = bass_.Parameters();
        p.preboost = v;
        bass_.SetParameters(p);
    });

    bpm_ = new QLabel("0", this);
    bpm_->setObjectName("stBPM");
    bpm_->setGeometry(536, 72, 113, 41);
    bpm_->setAlignment(Qt::AlignCenter);
    bpm_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QFont big("Verdana");
    big.setPixelSize(32);
    bpm_->setFont(big);

    reset_ = new QPushButton("R", this);
    reset_->setObjectName("bBPMReset");
    reset_->setGeometry(648, 72, 17, 41);
    QFont bold = reset_->font();
    bold.setBold(true);
    reset_->setFont(bold);
    reset_->setDefault(true);
    connect(reset_, &QPushButton::clicked, this, &TformBeatscan::Reset);

    QLabel *preset = Label(this, "Preset:", 696, 12);
    preset->setFont(bold);
    preset->adjustSize();
    for (int i = 0; i < 3; ++i) {
        presets_[i] = new QToolButton(this);
        presets_[i]->setText(kPresets[i].caption);
        presets_[i]->setCheckable(true);
        presets_[i]->setGeometry(696, 32 + 24 * i, 73, 24);
        // setChecked does not emit clicked, so the calls here and in ApplyPreset do not come back
        // into this handler.
        connect(presets_[i], &QToolButton::clicked, this, [this, i](bool down) {
            if (down)
                ApplyPreset(i);
            else
                presets_[i]->setChecked(true); // a speed button in a group stays down when pressed again
        });
    }
    trackerButton_ = new QToolButton(this);
    trackerButton_->setObjectName("sbTracker");
    trackerButton_->setText("Tracker");
    trackerButton_->setCheckable(true);
    trackerButton_->setGeometry(696, 110, 73, 24);
    connect(trackerButton_, &QToolButton::toggled, this, &TformBeatscan::SetTracker);

    for (int x : {504, 680}) {
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setGeometry(x, 8, 2, 121);
    }
    marker_ = new QFrame(this);
    marker_->setObjectName("shapeAction");
    marker_->setGeometry(8, 132, 17, 9);
    marker_->setStyleSheet("background: blue; border: 1px solid black");
    history_ = new THistoryGraph(this);
    history_->move(4, 145);
}

// Values reach bass_ through the controls' change handlers, and an out-of-range one is limited on
// the way: a stored extend of 5000 becomes 1000, which Settings then saves.
void TformBeatscan::ApplySettings(const TStoredSettings &s)
{
    soundCard_ = s.soundcard;
    soundCardName_ = s.soundcardName;
    extend_->setValue(s.extend); // the controls keep values to their ranges
    preboost_->setValue(s.preboost);
    average1_->setValue(s.runningAverage1);
    average2_->setValue(s.runningAverage2);
    selectMax_->setValue(s.selectMaxFactor);
    trackerButton_->setChecked(s.tracker);
}

TStoredSettings TformBeatscan::Settings() const
{
    TStoredSettings s;
    s.soundcard = soundCard_;
    s.soundcardName = soundCardName_;
    s.extend = extend_->value();
    s.preboost = preboost_->value();
    s.runningAverage1 = average1_->value();
    s.runningAverage2 = average2_->value();
    s.selectMaxFactor = selectMax_->value();
    s.tracker = trackerButton_->isChecked();
    return s;
}

void TformBeatscan::UpdateAverages()
{
    average1Label_->setText(QString("%1 / 1000").arg(average1_->value()));
    average1Label_->adjustSize();
    average2Label_->setText(QString("%1 / 1000").arg(average2_->value()));
    average2Label_->adjustSize();
    TBassParameters p = bass_.Parameters();
    p.runningAverage1 = average1_->value();
    p.runningAverage2 = average2_->value();
    bass_.SetParameters(p);
}

void TformBeatscan::ReleasePresets()
{
    if (!handlersAttached_)
        return;
    for (QToolButton *b : presets_)
        b->setChecked(false);
}

void TformBeatscan::ApplyPreset(int preset)
{
    const TPreset &p = kPresets[preset];
    handlersAttached_ = false; // the controls set here must not release the button
    for (int i = 0; i < 3; ++i)
        presets_[i]->setChecked(i == preset);
    average1_->setValue(p.average1);
    average2_->setValue(p.average2);
    selectMax_->setValue(p.selectMax);
    extend_->setValue(p.extend);
    UpdateAverages();
    handlersAttached_ = true;
}

// tracker_ being set is the on state that Tick, Reset and End test. Switching on makes a new
// tracker, so nothing carries over from an earlier one.
void TformBeatscan::SetTracker(bool on)
{
    if (on)
        tracker_ = std::make_unique<TBeatTracker>();
    else
        tracker_.reset();
}

// Only success starts the timer; on failure recording_ stays empty and Tick, if the timer is still
// running from before, returns early.
void TformBeatscan::StartRecording()
{
    if (soundCardMissing_) {
        std::fprintf(stderr, "beatscan: the sound card \"%s\" is not there\n", soundCardName_.c_str());
        reportRecordingError("Error initializing audio recording!",
                             QString("The sound card \"%1\" chosen before is not there. Choose another in "
                                     "Configuration (right-click this window).")
                                 .arg(QString::fromStdString(soundCardName_)));
        return;
    }
    std::string error;
    gx::audio::TRecordingFailure failure = gx::audio::TRecordingFailure::None;
    recording_ = gx::audio::TRecording::Start(soundCard_, 1, &error, &failure);
    if (!recording_) {
        std::fprintf(stderr, "beatscan: sound card %d: %s\n", soundCard_, error.c_str());
        QString why;
        if (gx::audio::DeviceDescriptions().empty()) {
            why = "No recording device was found on this computer.";
        } else {
            std::string name;
            if (soundCard_ < 0)
                name = "the default recording device";
            else if (gx::audio::DeviceDescription(soundCard_, name))
                name = "\"" + name + "\"";
            else
                name = "sound card " + std::to_string(soundCard_);
            why = QString("The device tried: %1. %2")
                      .arg(QString::fromStdString(name), QString::fromStdString(error));
        }
        // The device opened but would not record: the second message.
        reportRecordingError(failure == gx::audio::TRecordingFailure::Start ? "Error initializing audio recording (2)!"
                                                                            : "Error initializing audio recording!",
                             why);
        return;
    }
    process_->start();
}

// The callers have already printed the details to standard error, so a headless run adds the short
// text only.
void TformBeatscan::reportRecordingError(const QString &text, const QString &why)
{
    if (Headless()) {
        ShowError(this, text);
        return;
    }
    // Shown once the window is up: a modal box run from the constructor would
    // hand events to a window that is not whole yet.
    QTimer::singleShot(0, this, [this, text, why] {
        // Built inside the timer's callback, so text and why are captured by value: the caller's
        // strings are gone by then.
        QMessageBox box(QMessageBox::Critical, "Beat Detector", text, QMessageBox::Ok, this);
        box.setInformativeText(why);
        auto *notWithHost = new QCheckBox("Do not start the beat detector with Glimmerax");
        box.setCheckBox(notWithHost);
        box.exec();
        // The message box owns the check box, so it is read before box goes out of scope.
        if (notWithHost->isChecked())
            StopStartingWithHost();
    });
}

// Takes a place in the device list, or a negative index for the default device, which is kept
// without a name. soundCardMissing_ must be cleared first or StartRecording would give up at once;
// the old recording is dropped so that it is not open beside the new one.
void TformBeatscan::ChooseSoundCard(int index)
{
    soundCard_ = index;
    soundCardName_.clear();
    if (index >= 0)
        gx::audio::DeviceDescription(index, soundCardName_);
    soundCardMissing_ = false;
    recording_.reset();
    StartRecording();
}

void TformBeatscan::Reset()
{
    bass_.Reset();
    if (tracker_)
        tracker_->Reset();
    history_->Clear();
}

void TformBeatscan::Tick()
{
    // The first tick only minimises. As the timer starts only with a working recording, a window
    // with a recording error stays in view.
    if (!started_) {
        started_ = true;
        MinimiseToTray();
        return;
    }
    if (!recording_)
        return;
    std::vector<float> &fft = fft_;
    const int bins = recording_->GetFft(fft.data(), fft.size(), bass_.FftCode());
    if (bins < 0)
        return;
    const int64_t now = int64_t(ClockMs());
    // Takes its step even with the tracker on, since the bars and the history show its readings.
    // It must come before the second GetFft, which overwrites the same buffer.
    const TBassReadings &r = bass_.Step(fft.data(), bins, now);
    TDetection::TResult result{r.beat, r.tempo};
    if (tracker_) {
        // The tracker asks for a spectrum by its own code; a failed read gives an empty result
        // instead of the bass beat.
        const int got = recording_->GetFft(fft.data(), fft.size(), tracker_->FftCode());
        result = got < 0 ? TDetection::TResult{} : tracker_->Tick(fft.data(), got, now);
    }
    bars_[0]->setValue(r.averageMean);
    bars_[1]->setValue(r.threshold);
    bars_[2]->setValue(r.level);
    bars_[3]->setValue(r.selected);
    bars_[4]->setValue(r.smoothed);
    if (result.tempo != tempo_) { // the text only when the tempo changes, not every tick
        tempo_ = result.tempo;
        bpm_->setText(QString::number(tempo_ / 10.0));
    }
    history_->AddColumn(r.threshold, r.smoothed, result.beat);
    if (result.beat) {
        Beat(tempo_);
        if (tracker_)
            beatmessages::PostBar(result.barBeat, tempo_);
    }
}

void TformBeatscan::Beat(int tempo)
{
    beatmessages::PostBeat(tempo);
    beatmessages::NotifyOutsideProgram();
    if (link_)
        link_->Beat(tempo);
    // Each beat moves the marker four of its widths, 68 pixels: 8, 76 and so on to 756, where it
    // ends at 773 within 777; the next, 824, would not fit and starts again at 8.
    int x = marker_->x() + 4 * marker_->width();
    if (x + marker_->width() > width())
        x = 8;
    marker_->move(x, marker_->y());
    tray_->Step();
}

void TformBeatscan::MinimiseToTray()
{
    if (TTrayAnimation::Available()) {
        hide();
        tray_->Show();
    } else {
        showMinimized(); // no tray here: a plain minimised window
    }
}

void TformBeatscan::RestoreFromTray()
{
    // Also clears the minimised state, which stays set on a window that was minimised and then
    // hidden.
    showNormal();
    raise();
    activateWindow();
    tray_->Hide();
}

void TformBeatscan::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Hiding waits for the event loop, until this state change has been handled. tray_ is tested
    // for null because the constructor makes it late.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && TTrayAnimation::Available())
        QTimer::singleShot(0, this, [this] {
            hide();
            if (tray_)
                tray_->Show();
        });
}

// A plain QWidget does not send Enter to a default button the way QDialog does, so it is done
// here.
void TformBeatscan::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        reset_->click(); // "R" is the window's default button
        return;
    }
    QWidget::keyPressEvent(event);
}

void TformBeatscan::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The devices as they are now; the chosen card keeps its place by its name.
    const std::vector<std::string> devices = gx::audio::DeviceDescriptions();
    const std::optional<int> card = FindStoredSoundCard(Settings(), devices);
    // A card reported missing keeps its old index until the user accepts a choice, even if it has
    // since come back; only the dialog is given its new place.
    if (card && !soundCardMissing_)
        soundCard_ = *card;
    TformConfig dialog(devices, card.value_or(-1), this);
    if (dialog.exec() == QDialog::Accepted)
        ChooseSoundCard(dialog.SoundCard());
}

void TformBeatscan::closeEvent(QCloseEvent *event)
{
    End();
    QWidget::closeEvent(event);
    // Ends the event loop even when the window was hidden in the tray at the time.
    qApp->quit();
}

// Does its work once, though the destructor follows a close. The timer stops first so that no tick
// sends a beat after the final one.
void TformBeatscan::End()
{
    if (ended_)
        return;
    ended_ = true;
    process_->stop();
    // Calls PostBeat directly, not Beat: the outside program and Link get no extra beat, and the
    // marker stays put.
    beatmessages::PostBeat(0); // one last pulse, tempo 0
    if (tracker_)
        beatmessages::PostBar(0, 0);
    tray_->Hide();
    recording_.reset();
    // Needs the controls, which are still alive: child widgets go only in the QWidget destructor,
    // after this class's own.
    SaveStoredSettings(Settings());
    if (link_)
        link_->Save();
    link_.reset(); // leaves the Link session
}
