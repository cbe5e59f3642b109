// The Program Manager: the list of programs, the commands on the selected one,
// the program fade time box and the two check boxes. A tool window that stays on
// top; closing it hides it. The program store does the work.
#pragma once

#include <QWidget>

class QCheckBox;
class QListWidget;
class QSpinBox;
class TProgramStore;

class TformProgramManager : public QWidget {
    Q_OBJECT
public:
    TformProgramManager(TProgramStore &store, QWidget *parent = nullptr);

    void SetNames(const QStringList &names, int select);
    // Position selected in the list, -1 for none.
    int Selected() const;
    void Select(int position);

    int FadeTime() const;
    void SetFadeTime(int ms);
    bool Override() const;
    bool NoAutomaticSwitch() const;
    QSpinBox *FadeBox() const { return fadeBox_; }
    QCheckBox *OverrideBox() const { return override_; }
    QCheckBox *NoSwitchBox() const { return noSwitch_; }
    QListWidget *List() const { return list_; }

signals:
    void Closed();
    // The user changed the fade time box.
    void FadeTimeEdited();

protected:
    void closeEvent(QCloseEvent *) override;

private:
    // Runs a command on the selected entry; errors go to the status bar.
    void onSelected(void (TProgramStore::*command)(int));

    TProgramStore &store_;
    QListWidget *list_;
    QSpinBox *fadeBox_;
    QCheckBox *override_;
    QCheckBox *noSwitch_;
    bool settingFade_ = false;
};
