// A details window: shows the settings panel of one module instance, pinned or
// not. Freeing it calls the module's hide.
#pragma once

#include <QToolButton>
#include <QWidget>

#include <string>

class TModule;

class TformDetails : public QWidget {
    Q_OBJECT
public:
    explicit TformDetails(QWidget *parent);
    ~TformDetails() override;

    TModule *Module() const { return module_; }
    // Hides the module shown before, then shows this one's settings.
    void ShowModule(TModule *module);
    // Calls hide of the module shown, if any.
    void Release();
    // The module's settings were put back from outside (undo): show them anew.
    void Refresh();
    bool Pinned() const { return pinned_; }
    void SetPinned(bool on);
    // The area the module's panel is built in (its parent window).
    QWidget *Client() const { return client_; }

signals:
    void Closed(TformDetails *self);
    // The module's settings text differs from `before`, what it was when shown
    // (or last told).
    void SettingsEdited(TModule *module, const QString &before);

protected:
    void closeEvent(QCloseEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Compares the module's settings text with the one last seen.
    void checkSettings();

    TModule *module_ = nullptr;
    std::string seenSettings_;
    bool checkQueued_ = false;
    QWidget *client_;
    QToolButton *pin_;
    bool pinned_ = false;
};
