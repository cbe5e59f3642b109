// The DLOP choice dialog: a desktop names the retired DLOP output module, and
// the operator picks the native DLOP plug-in to use in its place.
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

class TformDLOP : public QDialog {
    Q_OBJECT
public:
    TformDLOP(QWidget *parent, const QStringList &dlops);

    QListWidget *List() const { return list_; }
    // The chosen file name after OK; empty when cancelled.
    QString Choice() const;

    // The file names of every DLOP plug-in in the registry, in registry order.
    static QStringList KnownDlops();
    // Asks and answers the chosen name, or empty. With no DLOP there is nothing
    // to ask (cancelled); without a screen the default answer is the first one.
    static QString Run(QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QListWidget *list_;
};
