// A settings file (QSettings' INI form) edited in memory and stored whole: the
// text is made by QSettings in a private temporary folder, read back to check
// that every value came through, and then written over the real file with
// WholeFile::Write. QSettings' own sync would rename a cut-short file over the
// old one when the disk is full.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class TSettingsEdit {
public:
    // Reads every key of the INI file at path (none when it does not exist).
    explicit TSettingsEdit(const QString &path);

    bool contains(const QString &key) const { return values_.contains(key); }
    QVariant value(const QString &key) const { return values_.value(key); }
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    bool Changed() const { return changed_; }

    // Writes the file; false with the reason in why, and the file as it was.
    bool Store(QString &why);

private:
    QString path_;
    QMap<QString, QVariant> values_;
    bool changed_ = false;
};
