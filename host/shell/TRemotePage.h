// The Configuration's "Remote" page: the remote page on or off, its port, its
// PIN (typed, never shown; empty keeps the stored one) and the interface it
// listens on. OK writes the settings and calls Applied, which restarts the
// running remote with them.
#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class TRemotePage : public QWidget {
    Q_OBJECT
public:
    explicit TRemotePage(QWidget *parent = nullptr);

    // Answers false, with the reason on the page, when the values cannot be kept.
    bool Save();
    static std::function<void()> Applied;

    QCheckBox *Enabled() const { return enabled_; }
    QSpinBox *Port() const { return port_; }
    QLineEdit *Pin() const { return pin_; }
    QComboBox *Interface() const { return interface_; }
    QLabel *Note() const { return note_; }

private:
    void showAddresses();

    QCheckBox *enabled_;
    QSpinBox *port_;
    QLineEdit *pin_;
    QComboBox *interface_;
    QLabel *note_;
    bool hasPin_ = false;
};
