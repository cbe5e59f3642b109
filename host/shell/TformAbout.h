// The About window: the program, its credits, and the licences of the libraries
// it runs on, read from the system's own copyright files.
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class TformAbout : public QDialog {
    Q_OBJECT
public:
    struct Library {
        QString name;       // "Qt 6.4.2"
        QString credit;     // one line in our words
        QString licence;    // its licence's name
        QString copyright;  // the distribution's copyright file
    };
    explicit TformAbout(QWidget *parent);
    // The libraries this process actually uses.
    static std::vector<Library> LibrariesInUse();
};
