// The "Smallport driver" page of the Configuration dialog: where the kernel
// port driver (ppdev) is, whether it runs, and five buttons that run portdrv
// with one verb each. The page refreshes on every showing and after every
// button. GLIMMERAX_SYSTEM_ROOT, when set, is the root the driver is looked
// for under and handed to portdrv as --root.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

class TDriverPage : public QWidget {
    Q_OBJECT
public:
    explicit TDriverPage(QWidget *parent = nullptr);

    void Refresh();
    // Runs the installer with verb, waits up to 5000 ms, refreshes.
    void RunInstaller(const QString &verb);
    // The installer program; portdrv beside the host program by default.
    void SetInstaller(const QString &program) { installer_ = program; }

    QLabel *PathLabel() const { return path_; }
    QLabel *StartedLabel() const { return started_; }
    QLabel *StoppedLabel() const { return stopped_; }
    QPushButton *InstallAutoButton() const { return installAuto_; }
    QPushButton *InstallManualButton() const { return installManual_; }
    QPushButton *RemoveButton() const { return remove_; }
    QPushButton *StartButton() const { return start_; }
    QPushButton *StopButton() const { return stop_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *verbButton(const QString &verb);

    QString installer_;
    QLabel *path_, *started_, *stopped_;
    QPushButton *installAuto_, *installManual_, *remove_, *start_, *stop_;
};
