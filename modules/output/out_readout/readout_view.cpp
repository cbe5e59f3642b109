// Display's number: a static text at 5, 32, 86 by 36 on the module's panel,
// sunken, button face behind navy digits of size 24, centred.
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>

#include "readout.h"

namespace {

constexpr int kPointSize = 24;

// Size 24 unless the text would not fit inside the frame (values beyond full
// scale): then the largest size that fits, so no digit is cut off.
void FitFont(QLabel *label, const QString &text)
{
    QFont font = label->font();
    const int room = label->contentsRect().width() - 2;
    int size = kPointSize;
    for (; size > 6; --size) {
        font.setPointSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= room)
            break;
    }
    if (label->font().pointSize() != size)
        label->setFont(font);
}

} // namespace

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
    font.setPointSize(kPointSize);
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
    if (!d->view || !d->view->label)
        return;
    const QString shown = QString::fromLatin1(text);
    FitFont(d->view->label, shown);
    d->view->label->setText(shown);
}
