// The Scene Manager: a tool window that stays on top (closing it hides it) over
// the scenes of the current program: their list, the fade time box and the two
// check boxes, and buttons for the scene operations. It is the scene list the
// program store works on while there is a window; what it shows follows the
// list, and what the user edits in it goes into the list.
#pragma once

#include <QWidget>

#include <memory>

#include "TSceneList.h"

class QCheckBox;
class QListWidget;
class QSpinBox;
class TManagerControls;

class TformSceneManager : public QWidget, public TSceneList {
    Q_OBJECT
public:
    explicit TformSceneManager(QWidget *parent = nullptr);
    ~TformSceneManager() override;

    QSpinBox *FadeBox() const { return fadeBox_; }
    QCheckBox *OverrideBox() const { return override_; }
    QCheckBox *NoSwitchBox() const { return noSwitch_; }
    QListWidget *List() const { return list_; }

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent *) override;
    void NamesChanged() override;
    void SelectionChanged() override;
    void OptionsChanged() override;

private:

    QListWidget *list_;
    QSpinBox *fadeBox_;
    QCheckBox *override_;
    QCheckBox *noSwitch_;
    std::unique_ptr<TManagerControls> controls_;
};
