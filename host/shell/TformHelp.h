// The user guide (F1): the guide shipped beside the program, read offline in a
// window of its own.
#pragma once

#include <QWidget>

class QTextBrowser;

class TformHelp : public QWidget {
    Q_OBJECT
public:
    // appDir: the program's folder; the guide is doc/USER-GUIDE.md there.
    TformHelp(QWidget *parent, const QString &appDir);

    static QString GuideFile(const QString &appDir);
    // Whether the guide was found and shown.
    bool Loaded() const { return loaded_; }
    QTextBrowser *Browser() const { return browser_; }

private:
    QTextBrowser *browser_;
    bool loaded_ = false;
};
