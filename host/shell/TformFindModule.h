// Find a module (Ctrl+F): a small window with a search field over the modules
// on the desktop (by title) and the modules the program knows (by name,
// category or library file). Enter selects the module on the desktop whose
// title was found, or places a new module of the found kind.
#pragma once

#include <QDialog>

#include <vector>

class QLineEdit;
class QListWidget;
class TDesktopView;
class TModule;
struct TExternal;

class TformFindModule : public QDialog {
    Q_OBJECT
public:
    TformFindModule(QWidget *parent, const TDesktopView &desktop);

    // One line of the list: a module on the desktop or a kind to place.
    struct TMatch {
        TModule *module = nullptr;
        const TExternal *entry = nullptr;
        QString text;
    };
    // The matches for a search text, modules on the desktop first; a title
    // equal to the text (ignoring case) leads.
    static std::vector<TMatch> Matches(const TDesktopView &desktop, const QString &text);

    QLineEdit *Field() const { return field_; }
    QListWidget *List() const { return list_; }
    // What Enter chose (valid after the dialog was accepted).
    const TMatch &Chosen() const { return chosen_; }

protected:
    void keyPressEvent(QKeyEvent *) override;

private:
    void refill();
    void choose();

    const TDesktopView &desktop_;
    QLineEdit *field_;
    QListWidget *list_;
    std::vector<TMatch> matches_;
    TMatch chosen_;
};
