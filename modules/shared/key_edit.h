// TKeyEdit: a read-only edit that captures one key and shows its name. The
// host forwards no keys typed into a widget of this class name to the modules.
#pragma once

#include <QLineEdit>

#include <cstdint>
#include <functional>

class TKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TKeyEdit *sender)>;
    using TShiftControlEvent = std::function<void(TKeyEdit *sender, bool shift, bool control)>;

    explicit TKeyEdit(QWidget *parent = nullptr);

    int32_t Key() const { return key_; }
    // Stores the code and shows its name; a key without a name stores 0.
    void SetKey(int32_t key);

    // Raised only when a captured key (or a double click) changes the key.
    TNotifyEvent OnChange;
    // Reports the Shift and Ctrl states as keys go down (and up while no key is set).
    TShiftControlEvent OnShiftControl;

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    void reportShiftControl();
    void change(int32_t key);

    int32_t key_ = 0;
};

// The name of a key as bindings show it ("" for keys that cannot be bound).
QString KeyName(int32_t virtualKey);
