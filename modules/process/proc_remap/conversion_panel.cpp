// Conversion settings panel: the table as "from=to" lines, taken over by "Update".
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "conversion.h"
#include "settings_box.h"

// Shows the conversion table as editable text in a group box. Typing changes nothing in the
// module; a click on the button parses the whole text and replaces the table with the result. Any
// panel already shown is freed first, even when there is no parent to build on.
void ShowConversionPanel(TDetails *d, void *parentWindow)
{
    HideConversionPanel(d);
    auto *parent = static_cast<QWidget *>(parentWindow);
    if (!parent)
        return;
    QGroupBox *box = gx::NewSettingsBox(parent, QStringLiteral("Conversion Settings"));

    auto *label = new QLabel(QStringLiteral("Conversion specifications:"), box);
    label->move(8, 20);
    label->adjustSize();

    auto *edit = new QPlainTextEdit(box);
    edit->setGeometry(8, 40, 200, 130);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setPlainText(QString::fromStdString(TableLines(d->table)));

    auto *update = new QPushButton(QStringLiteral("Update"), box);
    update->setGeometry(228, 40, 80, update->sizeHint().height());
    // With box as context the connection ends with it, so the captured edit is not used after
    // being freed; d must outlive the box.
    QObject::connect(update, &QPushButton::clicked, box,
                     [d, edit] { d->table = TableFromLines(edit->toPlainText().toStdString()); });

    box->show();
    d->panel = new gx::SettingsPanel{box};
}

void HideConversionPanel(TDetails *d)
{
    gx::FreeSettingsPanel(d->panel);
}
