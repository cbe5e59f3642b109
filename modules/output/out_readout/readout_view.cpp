// Display's number: a static text at 5, 32, 86 by 36 on the module's panel,
// sunken, button face behind navy digits of size 24, centred.
#include <QLabel>
#include <QPointer>

#include "readout.h"

struct ReadoutView {
    QPointer<QLabel> label; // the panel may take it along before destroy
};

void CreateReadoutView(TDetails *d, void *hostWindow)
{
    auto *parent = static_cast<QWidget *>(hostWindow);
    if (!parent)
        return;
    auto *label = new QLabel(QStringLiteral("0"), parent);
    label->setGeometry(5, 32, 86, 36);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setBackgroundRole(QPalette::Button);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(palette);
    QFont font = label->font();
    font.setPointSize(24);
    label->setFont(font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->show();
    d->view = new ReadoutView{label};
}

void FreeReadoutView(TDetails *d)
{
    if (!d->view)
        return;
    delete d->view->label.data();
    delete d->view;
    d->view = nullptr;
}

void SetReadoutText(TDetails *d, const char *text)
{
    if (d->view && d->view->label)
        d->view->label->setText(QString::fromLatin1(text));
}
