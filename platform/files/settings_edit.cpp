/*
 * Holds the keys of an INI file in a map and writes them back by way of a scratch file. The
 * constructor fills the map, setValue and remove edit it, and Store turns it into text, compares
 * that text with the map and replaces the real file. Store does not look at changed_, so a caller
 * that wants to spare a needless write asks Changed first.
 */
#include "settings_edit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "whole_file.h"

namespace {

// Compared as text because an INI file gives back strings: a bool true must equal a stored "true".
// Lists are compared apart, since toString is empty for a list of several entries and would make
// different lists look equal.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() == QMetaType::QStringList || b.typeId() == QMetaType::QStringList)
        return a.toStringList() == b.toStringList();
    return a.toString() == b.toString();
}

} // namespace

TSettingsEdit::TSettingsEdit(const QString &path) : path_(path)
{
    if (!QFileInfo::exists(path))
        return;
    QSettings stored(path, QSettings::IniFormat);
    for (const QString &key : stored.allKeys())
        values_.insert(key, stored.value(key));
}

void TSettingsEdit::setValue(const QString &key, const QVariant &value)
{
    if (values_.contains(key) && sameValue(values_.value(key), value))
        return;
    values_.insert(key, value);
    changed_ = true;
}

void TSettingsEdit::remove(const QString &key)
{
    if (values_.remove(key) > 0)
        changed_ = true;
}

bool TSettingsEdit::Store(QString &why)
{
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        why = path_ + ": no temporary folder (" + scratch.errorString() + ")";
        return false;
    }
    const QString text = scratch.filePath("settings.conf");
    {
        QSettings made(text, QSettings::IniFormat);
        for (auto it = values_.cbegin(); it != values_.cend(); ++it)
            made.setValue(it.key(), it.value());
        made.sync();
        if (made.status() != QSettings::NoError) {
            why = path_ + ": the settings text could not be made";
            return false;
        }
    }
    {
        QSettings check(text, QSettings::IniFormat);
        const QStringList keys = check.allKeys();
        // Equal counts and every key found together mean that no key was lost or added.
        bool whole = keys.size() == values_.size();
        for (auto it = values_.cbegin(); whole && it != values_.cend(); ++it)
            whole = check.contains(it.key()) && sameValue(check.value(it.key()), it.value());
        if (!whole) {
            why = path_ + ": the settings text came out incomplete (is the temporary folder full?)";
            return false;
        }
    }
    QFile made(text);
    if (!made.open(QIODevice::ReadOnly)) {
        why = path_ + ": " + made.errorString();
        return false;
    }
    const QByteArray bytes = made.readAll();
    QDir().mkpath(QFileInfo(path_).absolutePath());
    std::string reason;
    if (!WholeFile::Write(QFile::encodeName(path_).toStdString(), std::string_view(bytes.constData(), bytes.size()),
                          reason)) {
        why = QString::fromLocal8Bit(reason.c_str());
        return false;
    }
    // Reached only after the real file was replaced; a failed Store leaves changed_ as it was, so
    // it can be tried again.
    changed_ = false;
    return true;
}
