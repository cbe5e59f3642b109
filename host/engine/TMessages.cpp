/*
 * Passes messages and questions to the dialogs while Interactive holds; otherwise questions get a
 * fixed answer, and the text of Show and Confirm goes to the sink or, without one, to standard
 * error. Interactive needs both the switch and a dialogs pointer, so each use of g_dialogs comes
 * after that check.
 */
#include "TMessages.h"

#include <cstdio>

namespace {
bool g_interactive = false;
TMessageDialogs *g_dialogs = nullptr;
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
    if (!Interactive()) {
        toSink(caption, text);
        return;
    }
    g_dialogs->Show(caption, text, icon);
}

bool TMessages::Confirm(const QString &caption, const QString &text, bool defaultYes)
{
    if (!Interactive()) {
        toSink(caption, text + (defaultYes ? " [Yes]" : " [No]"));
        return defaultYes;
    }
    return g_dialogs->Confirm(caption, text, defaultYes);
}

TSaveAnswer TMessages::AskSave(const QString &caption, const QString &text)
{
    // Nobody can answer, so this returns at once and, unlike Confirm, reports nothing.
    if (!Interactive())
        return TSaveAnswer::Discard;
    return g_dialogs->AskSave(caption, text);
}

void TMessages::SetInteractive(bool on)
{
    g_interactive = on;
}

bool TMessages::Interactive()
{
    return g_interactive && g_dialogs;
}

void TMessages::SetDialogs(TMessageDialogs *dialogs)
{
    // Only borrowed: nothing here deletes it, so it must stay alive until another pointer or null
    // replaces it.
    g_dialogs = dialogs;
}

void TMessages::SetSink(Sink sink)
{
    g_sink = std::move(sink);
}
