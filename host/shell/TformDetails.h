// A details window: shows the settings panel of one module instance, pinned or
// not. Freeing it calls the module's hide.
#pragma once

#include <QToolButton>
#include <QWidget>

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
    bool Pinned() const { return pinned_; }
    void SetPinned(bool on);
    // The area the module's panel is built in (its parent window).
    QWidget *Client() const { return client_; }

signals:
    void Closed(TformDetails *self);

protected:
    void closeEvent(QCloseEvent *) override;

private:
    TModule *module_ = nullptr;
    QWidget *client_;
    QToolButton *pin_;
    bool pinned_ = false;
};
