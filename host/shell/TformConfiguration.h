// The Configuration dialog: appearance, performance (the two intervals), start-up
// and the port driver page.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QSpinBox;
class QLabel;
class QListWidget;
class QSlider;
class QStackedWidget;
struct TGlimmeraxSettingsValues;

class TformConfiguration : public QDialog {
    Q_OBJECT
public:
    explicit TformConfiguration(QWidget *parent);

    // Track bar position of an interval and back (the bar runs slow to fast).
    static int PositionOfInterval(int interval) { return 499 - interval + 1; }
    static int IntervalOfPosition(int position) { return 499 - position + 1; }

    void Load(const TGlimmeraxSettingsValues &s);
    // OK: the check boxes, then both intervals with the clock stopped around them.
    void Store(TGlimmeraxSettingsValues &s, const std::function<void()> &stopClock,
               const std::function<void()> &startClock) const;

    QSlider *ProcessingBar() const { return processing_; }
    QSlider *GraphicsBar() const { return graphics_; }
    QLabel *IntervalMessage() const { return intervalMessage_; }
    QLabel *RestoreLink() const { return restoreLink_; }
    QLabel *TimerDetails() const { return timerDetails_; }
    QListWidget *Pages() const { return list_; }
    // Opens on the "Smallport driver" page (the start-up driver question's Yes).
    void SelectDriverPage();
    QStackedWidget *Stack() const { return stack_; }

protected:
    void showEvent(QShowEvent *) override;

private:
    QWidget *appearancePage();
    QWidget *performancePage();
    QWidget *startupPage();
    QWidget *driverPage();
    void processingChanged(int position);
    void fillTimerDetails();

    QListWidget *list_;
    QStackedWidget *stack_;
    QCheckBox *splash_, *startMinimized_, *toTray_, *onTop_, *tooltips_;
    QCheckBox *launchBeatscan_, *launchBridge_, *closeBeatscan_, *closeBridge_;
    QSpinBox *oscPort_; // the host's OSC commands; 0 = off
    QSlider *processing_, *graphics_;
    QLabel *intervalMessage_, *restoreLink_, *timerDetails_, *timerFrequency_;
};
