// The Program Manager: the list of programs, the commands on the selected one,
// the program fade time box and the two check boxes. A tool window that stays on
// top; closing it hides it. The program store does the work; the window shows
// the store's program list and takes the user's edits back into it.
#pragma once

#include <QWidget>

#include <memory>

#include "TProgramList.h"

class QCheckBox;
class QListWidget;
class QSpinBox;
class TManagerControls;
class TProgramCommands;
class TProgramStore;

class TformProgramManager : public QWidget, public TProgramList {
    Q_OBJECT
public:
    TformProgramManager(TProgramStore &store, QWidget *parent = nullptr);
    ~TformProgramManager() override;

    QSpinBox *FadeBox() const { return fadeBox_; }
    QCheckBox *OverrideBox() const { return override_; }
    QCheckBox *NoSwitchBox() const { return noSwitch_; }
    QListWidget *List() const { return list_; }

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent *) override;
    void NamesChanged() override;
    void CurrentChanged() override;
    void SelectionChanged() override;
    void OptionsChanged() override;

private:

    // Runs a command on the selected entry; errors go to the status bar.
    void onSelected(void (TProgramCommands::*command)(int));

    TProgramStore &store_;
    QListWidget *list_;
    QSpinBox *fadeBox_;
    QCheckBox *override_;
    QCheckBox *noSwitch_;
    std::unique_ptr<TManagerControls> controls_;
};
