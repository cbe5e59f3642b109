/*
 * Wraps Qt's modal message boxes so that callers deal in the program's own icon and answer types.
 * Each call blocks until the user has answered, while a nested event loop keeps timers and other
 * events running.
 */
#include "TMessageBoxes.h"

#include <QMessageBox>

void TMessageBoxes::Show(const QString &caption, const QString &text, TMessageIcon icon)
{
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
    case TMessageIcon::Information: qicon = QMessageBox::Information; break;
    case TMessageIcon::Warning: qicon = QMessageBox::Warning; break;
    case TMessageIcon::Error: qicon = QMessageBox::Critical; break;
    case TMessageIcon::Question: qicon = QMessageBox::Question; break;
    case TMessageIcon::None: break;
    }
    QMessageBox box(qicon, caption, text, QMessageBox::Ok);
    box.exec();
}

bool TMessageBoxes::Confirm(const QString &caption, const QString &text, bool defaultYes)
{
    // defaultYes only chooses the button that Enter presses; any answer other than Yes comes back
    // as false.
    return QMessageBox::question(nullptr, caption, text, QMessageBox::Yes | QMessageBox::No,
                                 defaultYes ? QMessageBox::Yes : QMessageBox::No)
        == QMessageBox::Yes;
}

TSaveAnswer TMessageBoxes::AskSave(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save: return TSaveAnswer::Save;
    case QMessageBox::Discard: return TSaveAnswer::Discard;
    // Closing the box or pressing Escape also lands here, so dismissing the question never counts
    // as Discard.
    default: return TSaveAnswer::Cancel;
    }
}
