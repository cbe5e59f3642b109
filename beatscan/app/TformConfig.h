// The "Configuration" dialog: the sound card from the recording devices.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;

class TformConfig : public QDialog {
    Q_OBJECT
public:
    TformConfig(const std::vector<std::string> &devices, int current, QWidget *parent = nullptr);
    int SoundCard() const;
    QComboBox *List() const { return list_; }

private:
    QComboBox *list_;
};
