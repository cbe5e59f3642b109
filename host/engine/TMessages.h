// Message boxes. With a screen they are QMessageBox dialogs; in headless runs and
// tests they go to a sink (standard error by default) and confirmations take
// their default answer.
#pragma once

#include <QString>

#include <functional>

enum class TMessageIcon { None, Information, Warning, Error, Question };
enum class TSaveAnswer { Save, Discard, Cancel };

class TMessages {
public:
    // A message with an OK button.
    static void Show(const QString &caption, const QString &text, TMessageIcon icon);
    // A Yes/No question; answers true for Yes. defaultYes is the headless answer.
    static bool Confirm(const QString &caption, const QString &text, bool defaultYes);
    // Save / Discard / Cancel before unsaved changes would be dropped. Without a
    // screen nothing is asked and the answer is Discard.
    static TSaveAnswer AskSave(const QString &caption, const QString &text);

    // Dialogs on (a screen is in use) or off (messages go to the sink).
    static void SetInteractive(bool on);
    static bool Interactive();

    // Replaces where non-interactive messages go; an empty function restores
    // standard error. The sink receives caption and text.
    using Sink = std::function<void(const QString &caption, const QString &text)>;
    static void SetSink(Sink sink);
};
