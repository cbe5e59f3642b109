// The About window: the program, its credits, and per library it runs on the
// library's name, version and licence, with a link to the licence's full text
// on this system.
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class TformAbout : public QDialog {
    Q_OBJECT
public:
    struct Library {
        QString name;        // "Qt"
        QString version;     // "6.4.2"
        QString credit;      // one line in our words
        QString licence;     // its licence's name
        QString licenceFile; // where the system keeps the licence's full text
    };
    explicit TformAbout(QWidget *parent);
    // The libraries this process actually uses, Qt first.
    static std::vector<Library> LibrariesInUse();
    // The rich text the window shows for them.
    static QString LibrariesHtml(const std::vector<Library> &libraries);
};
