// The "Paste Array" dialog: how many copies, how far apart, which direction.
#pragma once

#include <QDialog>

class QSpinBox;

class TformPasteArray : public QDialog {
    Q_OBJECT
public:
    explicit TformPasteArray(QWidget *parent);
    int Count() const;
    int Distance() const;
    bool Horizontal() const { return horizontal_; }

private:
    QSpinBox *count_;
    QSpinBox *distance_;
    bool horizontal_ = true;
};
