// Message boxes. With a screen they are the dialogs the program installs
// (SetDialogs); in headless runs and tests they go to a sink (standard error by
// default) and confirmations take their default answer. The engine draws no
// dialog itself.
#pragma once

#include <QString>

#include <functional>

enum class TMessageIcon { None, Information, Warning, Error, Question };
enum class TSaveAnswer { Save, Discard, Cancel };

// The dialogs of a run with a screen.
class TMessageDialogs {
public:
    virtual ~TMessageDialogs() = default;
    virtual void Show(const QString &caption, const QString &text, TMessageIcon icon) = 0;
    virtual bool Confirm(const QString &caption, const QString &text, bool defaultYes) = 0;
    virtual TSaveAnswer AskSave(const QString &caption, const QString &text) = 0;
};

class TMessages {
public:
    // A message with an OK button.
    static void Show(const QString &caption, const QString &text, TMessageIcon icon);
    // A Yes/No question; answers true for Yes. defaultYes is the headless answer.
    static bool Confirm(const QString &caption, const QString &text, bool defaultYes);
    // Save / Discard / Cancel before unsaved changes would be dropped. Without a
    // screen nothing is asked and the answer is Discard.
    static TSaveAnswer AskSave(const QString &caption, const QString &text);

    // Dialogs on (a screen is in use) or off (messages go to the sink). Without
    // installed dialogs a run is never interactive.
    static void SetInteractive(bool on);
    static bool Interactive();
    // The dialogs to use; null removes them. Not owned.
    static void SetDialogs(TMessageDialogs *dialogs);

    // Replaces where non-interactive messages go; an empty function restores
    // standard error. The sink receives caption and text.
    using Sink = std::function<void(const QString &caption, const QString &text)>;
    static void SetSink(Sink sink);
};
