// The message dialogs of a run with a screen: QMessageBox boxes.
#pragma once

#include "engine/TMessages.h"

class TMessageBoxes final : public TMessageDialogs {
public:
    void Show(const QString &caption, const QString &text, TMessageIcon icon) override;
    bool Confirm(const QString &caption, const QString &text, bool defaultYes) override;
    TSaveAnswer AskSave(const QString &caption, const QString &text) override;
};
