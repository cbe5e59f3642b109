#include "TMessages.h"

#include <QMessageBox>

#include <cstdio>

namespace {
bool g_interactive = false;
TMessages::Sink g_sink;

void toSink(const QString &caption, const QString &text)
{
    if (g_sink) {
        g_sink(caption, text);
        return;
    }
    QString flat = text;
    flat.replace("\r\n", " ");
    std::fprintf(stderr, "glimmerax: %s: %s\n", qPrintable(caption), qPrintable(flat));
}
} // namespace

void TMessages::Show(const QString &caption, const QString &text, TMessageIcon icon)
{
    if (!g_interactive) {
        toSink(caption, text);
        return;
    }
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

bool TMessages::Confirm(const QString &caption, const QString &text, bool defaultYes)
{
    if (!g_interactive) {
        toSink(caption, text + (defaultYes ? " [Yes]" : " [No]"));
        return defaultYes;
    }
    return QMessageBox::question(nullptr, caption, text, QMessageBox::Yes | QMessageBox::No,
                                 defaultYes ? QMessageBox::Yes : QMessageBox::No)
        == QMessageBox::Yes;
}

TSaveAnswer TMessages::AskSave(const QString &caption, const QString &text)
{
    if (!g_interactive)
        return TSaveAnswer::Discard;
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save: return TSaveAnswer::Save;
    case QMessageBox::Discard: return TSaveAnswer::Discard;
    default: return TSaveAnswer::Cancel;
    }
}

void TMessages::SetInteractive(bool on)
{
    g_interactive = on;
}

bool TMessages::Interactive()
{
    return g_interactive;
}

void TMessages::SetSink(Sink sink)
{
    g_sink = std::move(sink);
}
