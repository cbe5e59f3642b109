// The Configuration's DMX page: OLA's universes and the ports patched to them,
// read from the running olad (the port the bridge uses), so a user sees that
// universe 3 goes to an Art-Net node without OLA's web page.
#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class TOlaUniverses;

class TDmxPage : public QWidget {
    Q_OBJECT
public:
    explicit TDmxPage(QWidget *parent = nullptr);
    void Refresh();
    QListWidget *Universes() const { return list_; }
    QLabel *Note() const { return note_; }

private:
    QListWidget *list_;
    QLabel *note_;
    TOlaUniverses *ola_;
};
