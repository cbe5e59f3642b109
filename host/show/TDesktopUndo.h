// Undo and redo of the user's desktop edits. The recorder keeps the desktop as
// it stood after the last edit it saw; when the user edits again it compares
// that with the desktop now and keeps only the difference (modules gone, come
// or changed, the order, the wires) as one command. Undo and redo turn the
// desktop into the other side of a difference. Programs and scenes are never
// touched: a module brought back keeps the id it had, and its scene entries
// are what the scenes hold now.
#pragma once

#include <QString>
#include <QUndoStack>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "DesktopTextFile.h"

class TDesktopView;
class TModule;

// One wire by module ids.
struct TWireState {
    QString from;
    int output = 0;
    QString to;
    int input = 0;
    bool operator<(const TWireState &o) const
    {
        return std::tie(from, output, to, input) < std::tie(o.from, o.output, o.to, o.input);
    }
    bool operator==(const TWireState &) const = default;
};

// What a desktop file would hold, keyed by module id.
struct TDesktopState {
    std::vector<QString> order;
    std::map<QString, DesktopText::StoredModule> modules;
    std::set<TWireState> wires;
    // Two modules share an id (a hand-made file): such a desktop is not recorded.
    bool ambiguous = false;

    static TDesktopState Of(const TDesktopView &desktop);
};

// The difference between two states, and the way back.
struct TDesktopChange {
    std::vector<DesktopText::StoredModule> removed; // as they were before
    std::vector<DesktopText::StoredModule> added;   // as they are after
    std::vector<std::pair<DesktopText::StoredModule, DesktopText::StoredModule>> changed;
    std::vector<QString> orderBefore, orderAfter; // both empty when the order kept
    std::vector<TWireState> wiresRemoved, wiresAdded;

    // settingsOf: the id whose settings text counts (a settings edit); other
    // modules' settings change by themselves (panels, scenes) and are left out.
    static TDesktopChange Between(const TDesktopState &before, const TDesktopState &after,
                                  const QString &settingsOf = QString());
    bool Empty() const;
};

class TDesktopUndo {
public:
    explicit TDesktopUndo(TDesktopView &desktop);
    ~TDesktopUndo();

    QUndoStack &Stack() { return stack_; }

    // A new or freshly loaded desktop: no history, the present state is the start.
    void Reset();
    // The user changed the desktop: records what changed since the last record.
    void Edited();
    // A details window saw the module's settings text change from `before`.
    void SettingsEdited(TModule *module, const QString &before);
    // A module is about to be removed by a command: keep its settings as they are now.
    void ModuleRemoving(TModule *module);

    // While a group is open, edits wait and become one command when it closes.
    class Group {
    public:
        explicit Group(TDesktopUndo &undo);
        ~Group();
        Group(const Group &) = delete;
        Group &operator=(const Group &) = delete;

    private:
        TDesktopUndo &undo_;
    };

    void Undo();
    void Redo();

    // The desktop of the states; what to call after a change was applied.
    TDesktopView &Desktop() { return desktop_; }
    // A module's settings text was put back: a panel that shows it must follow.
    std::function<void(TModule *)> SettingsApplied;
    // Undo or redo changed the desktop.
    std::function<void()> Applied;
    // Undo or redo failed part way (the desktop is as far as it got).
    std::function<void(const QString &)> Failed;
    // A command was recorded.
    std::function<void()> Recorded;

    // Turns the desktop into one side of a change (true: the state after).
    void Apply(const TDesktopChange &change, bool after);

private:
    void record(const QString &settingsOf);

    TDesktopView &desktop_;
    QUndoStack stack_;
    TDesktopState last_;
    int groups_ = 0;
    bool pending_ = false;
    bool applying_ = false;
};
