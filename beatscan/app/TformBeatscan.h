// The beat detector's main window "Beat Detection" (receiver TformBeatscan):
// the meters, the parameters and presets, the tempo display, the history graph;
// it records from the chosen sound card, runs the detection every 5 ms, sends
// the beats and lives in the tray.
#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "TBassDetector.h"
#include "TStoredSettings.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;
class QToolButton;
class QFrame;
class THistoryGraph;
class TLinkLeader;
class TTrayAnimation;
namespace gx::audio {
class TRecording;
}
namespace gx::mailbox {
class TReceiver;
}

class TformBeatscan : public QWidget {
    Q_OBJECT
public:
    explicit TformBeatscan(QWidget *parent = nullptr);
    ~TformBeatscan() override;

    // The settings as the controls hold them now.
    TStoredSettings Settings() const;
    int Tempo() const { return tempo_; }
    bool Recording() const { return recording_ != nullptr; }
    const TTrayAnimation &Tray() const { return *tray_; }
    // One tick of the detection (the timer's slot).
    void Tick();
    // Starts the recording on the sound card again (after the dialog's OK).
    void ChooseSoundCard(int index);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildControls();
    void ApplySettings(const TStoredSettings &s);
    void StartRecording();
    // The start-up error box, with why and the offer not to be started with the host.
    void reportRecordingError(const QString &text, const QString &why);
    void ApplyPreset(int preset);
    void ReleasePresets();
    void UpdateAverages();
    void SetTracker(bool on);
    void Reset();
    void Beat(int tempo);
    void MinimiseToTray();
    void RestoreFromTray();
    void End();

    TBassDetector bass_;
    std::unique_ptr<TDetection> tracker_; // null: the bass-bin detection sends the beats
    std::unique_ptr<gx::audio::TRecording> recording_;
    std::unique_ptr<gx::mailbox::TReceiver> receiver_;
    std::unique_ptr<TLinkLeader> link_;
    TTrayAnimation *tray_ = nullptr;
    QTimer *process_ = nullptr;
    int soundCard_ = 0;
    std::string soundCardName_; // the card's description beside its index
    bool soundCardMissing_ = false; // the stored card is not among the devices
    bool started_ = false;
    bool handlersAttached_ = false;
    bool ended_ = false;
    int tempo_ = 0;
    std::vector<float> fft_ = std::vector<float>(8192); // the largest FFT's magnitudes

    QProgressBar *bars_[5] = {};
    QSlider *average1_ = nullptr, *selectMax_ = nullptr, *average2_ = nullptr;
    QLabel *average1Label_ = nullptr, *selectMaxLabel_ = nullptr, *average2Label_ = nullptr;
    QSpinBox *extend_ = nullptr, *preboost_ = nullptr;
    QLabel *bpm_ = nullptr;
    QPushButton *reset_ = nullptr;
    QToolButton *presets_[3] = {};
    QToolButton *trackerButton_ = nullptr;
    QFrame *marker_ = nullptr;
    THistoryGraph *history_ = nullptr;
};
