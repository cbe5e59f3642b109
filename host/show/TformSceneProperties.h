// "Scene Properties": the automatic advance time of one scene.
#pragma once

#include <QDialog>

#include <cstdint>

class QSpinBox;

class TformSceneProperties : public QDialog {
    Q_OBJECT
public:
    explicit TformSceneProperties(QWidget *parent = nullptr);
    QSpinBox *AdvanceBox() const { return advance_; }

    // Shows the dialog on the value; OK stores into it and answers true.
    static bool Edit(QWidget *parent, int32_t &advanceAfter);

private:
    QSpinBox *advance_;
};
