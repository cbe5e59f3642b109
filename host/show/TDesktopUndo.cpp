/*
 * Records desktop edits as differences between two snapshots and replays them in either direction.
 * Edited and SettingsEdited lead to record, which compares last_ with a new snapshot, pushes the
 * difference on the stack and makes the new snapshot last_. Undo and Redo go through the stack to
 * TChangeCommand, which calls Apply with the side wanted. While Apply works, applying_ keeps the
 * edits it causes from being recorded, and afterwards last_ is taken anew. An open Group delays
 * Edited and blocks Undo and Redo.
 */
#include "TDesktopUndo.h"

#include <QUndoCommand>

#include <algorithm>

#include "desktop/TConnector.h"
#include "desktop/TDesktopView.h"
#include "desktop/TModule.h"
#include "engine/GxError.h"
#include "desktop/TDesktopWiring.h"

using DesktopText::StoredModule;

namespace {

// Colour and title are copied as the module gives them; the settings are the text that
// SaveSettings returns at this moment.
StoredModule storedOf(const TModule &m)
{
    StoredModule s;
    s.fileName = m.FileName();
    s.id = m.Id();
    s.top = m.Place().y();
    s.left = m.Place().x();
    s.excludeFromFade = m.ExcludeFromFade;
    s.hidden = m.Hidden();
    s.colour = m.Color();
    s.title = m.Title();
    s.settings = QString::fromStdString(m.SaveSettings());
    return s;
}

// Settings are left out on purpose, since they can change without an edit by the user; Between
// compares them separately for one id.
bool sameLook(const StoredModule &a, const StoredModule &b)
{
    return a.fileName == b.fileName && a.top == b.top && a.left == b.left && a.excludeFromFade == b.excludeFromFade
           && a.hidden == b.hidden && a.colour == b.colour && a.title == b.title;
}

// One entry of the undo stack. It holds the difference by value but the recorder by reference, so
// it must not outlive the TDesktopUndo.
class TChangeCommand : public QUndoCommand {
public:
    TChangeCommand(TDesktopUndo &undo, TDesktopChange change) : undo_(undo), change_(std::move(change)) {}
    void undo() override { undo_.Apply(change_, false); }
    void redo() override
    {
        // Pushed after the edit was made: the first redo has nothing to do.
        if (done_)
            undo_.Apply(change_, true);
        done_ = true;
    }

private:
    TDesktopUndo &undo_;
    TDesktopChange change_;
    // QUndoStack::push calls redo at once; this flag lets that first call pass without applying
    // the edit twice.
    bool done_ = false;
};

} // namespace

TDesktopState TDesktopState::Of(const TDesktopView &desktop)
{
    TDesktopState s;
    for (const TModule *m : desktop.Modules()) {
        s.order.push_back(m->Id());
        // emplace refuses a second module with the same id, which is how a shared id is noticed.
        if (!s.modules.emplace(m->Id(), storedOf(*m)).second)
            s.ambiguous = true;
        // Outputs are numbered from 1, so the last one is OutputCount itself.
        for (int o = 1; o <= m->OutputCount(); ++o)
            if (const TModule *t = m->Output(o)->Target())
                s.wires.insert({m->Id(), o, t->Id(), m->Output(o)->TargetInput()});
    }
    return s;
}

// Modules are matched by id: one found only before is removed, one found only after is added, and
// one in both is changed if its look differs or, for settingsOf alone, its settings. With an empty
// settingsOf a mere drift in settings gives no change.
TDesktopChange TDesktopChange::Between(const TDesktopState &before, const TDesktopState &after,
                                       const QString &settingsOf)
{
    TDesktopChange c;
    for (const auto &[id, was] : before.modules) {
        const auto now = after.modules.find(id);
        if (now == after.modules.end())
            c.removed.push_back(was);
        else if (!sameLook(was, now->second) || (id == settingsOf && was.settings != now->second.settings))
            c.changed.emplace_back(was, now->second);
    }
    for (const auto &[id, now] : after.modules)
        if (!before.modules.count(id))
            c.added.push_back(now);
    // Both orders are stored whole, not as moves. Adding or removing a module changes the order
    // too.
    if (before.order != after.order) {
        c.orderBefore = before.order;
        c.orderAfter = after.order;
    }
    // set_difference needs both ranges sorted alike, which std::set with TWireState's operator<
    // provides. A wire moved to another input shows up as one removed and one added.
    std::set_difference(before.wires.begin(), before.wires.end(), after.wires.begin(), after.wires.end(),
                        std::back_inserter(c.wiresRemoved));
    std::set_difference(after.wires.begin(), after.wires.end(), before.wires.begin(), before.wires.end(),
                        std::back_inserter(c.wiresAdded));
    return c;
}

bool TDesktopChange::Empty() const
{
    // orderAfter needs no test: if it is filled while orderBefore is empty, the desktop had no
    // modules before and added is not empty.
    return removed.empty() && added.empty() && changed.empty() && orderBefore.empty() && wiresRemoved.empty()
           && wiresAdded.empty();
}

TDesktopUndo::TDesktopUndo(TDesktopView &desktop) : desktop_(desktop)
{
    Reset();
}

TDesktopUndo::~TDesktopUndo() = default;

void TDesktopUndo::Reset()
{
    stack_.clear();
    groups_ = 0;
    pending_ = false;
    last_ = TDesktopState::Of(desktop_);
}

void TDesktopUndo::Edited()
{
    if (applying_)
        return;
    // Only noted here; the outermost group records once when it closes.
    if (groups_ > 0) {
        pending_ = true;
        return;
    }
    record(QString());
}

void TDesktopUndo::SettingsEdited(TModule *module, const QString &before)
{
    if (applying_ || !module)
        return;
    // The settings in last_ may be older than the start of this edit. Putting `before` in their
    // place makes the command span just this edit, so undo returns to the text the user started
    // from.
    if (auto it = last_.modules.find(module->Id()); it != last_.modules.end())
        it->second.settings = before;
    record(module->Id());
}

void TDesktopUndo::ModuleRemoving(TModule *module)
{
    if (applying_ || !module)
        return;
    // The removal is recorded from last_, so its settings are refreshed while the module still
    // exists. This must run before the module is deleted, or undo would bring it back with older
    // settings.
    if (auto it = last_.modules.find(module->Id()); it != last_.modules.end())
        it->second.settings = QString::fromStdString(module->SaveSettings());
}

void TDesktopUndo::record(const QString &settingsOf)
{
    pending_ = false;
    TDesktopState now = TDesktopState::Of(desktop_);
    if (now.ambiguous || last_.ambiguous) {
        // Module ids do not name modules here: keep no history that could
        // put a wire or a setting on the wrong module.
        stack_.clear();
        last_ = std::move(now);
        return;
    }
    TDesktopChange change = TDesktopChange::Between(last_, now, settingsOf);
    // Moved on even if the change turns out empty, so the next comparison starts from the desktop
    // as it is now.
    last_ = std::move(now);
    if (change.Empty())
        return;
    // The stack takes ownership of the command and drops any commands that were undone before.
    stack_.push(new TChangeCommand(*this, std::move(change)));
    if (Recorded)
        Recorded();
}

TDesktopUndo::Group::Group(TDesktopUndo &undo) : undo_(undo)
{
    ++undo_.groups_;
}

TDesktopUndo::Group::~Group()
{
    // With nested groups only the last to close reaches 0, and it records only if an edit came in
    // meanwhile.
    if (--undo_.groups_ == 0 && undo_.pending_)
        undo_.record(QString());
}

void TDesktopUndo::Undo()
{
    if (groups_ == 0 && stack_.canUndo())
        stack_.undo();
}

void TDesktopUndo::Redo()
{
    if (groups_ == 0 && stack_.canRedo())
        stack_.redo();
}

// Wires are cut before modules go, and modules are created before the order and the new wires are
// set, because those steps look modules up by id. Modules and wires that cannot be found are
// passed over.
void TDesktopUndo::Apply(const TDesktopChange &change, bool after)
{
    // The same steps serve both directions: undoing an added module puts it in gone, undoing a
    // removed one puts it in come.
    const auto &gone = after ? change.removed : change.added;
    const auto &come = after ? change.added : change.removed;
    const auto &wiresOff = after ? change.wiresRemoved : change.wiresAdded;
    const auto &wiresOn = after ? change.wiresAdded : change.wiresRemoved;
    const auto &order = after ? change.orderAfter : change.orderBefore;
    applying_ = true;
    std::vector<TModule *> settingsPutBack;
    std::vector<std::pair<QString, int>> unfed; // inputs whose wire was taken away
    QString failure;
    {
        // Lives to the end of this block, so it spans the edits and the zeros sent afterwards.
        TClockHold hold(desktop_.Host());
        desktop_.BeginUpdate();
        try {
            for (const TWireState &w : wiresOff)
                if (TModule *from = desktop_.FindById(w.from))
                    if (TOutput *out = from->Output(w.output); out && out->Target()
                                                               && out->Target()->Id() == w.to) {
                        out->Disconnect();
                        unfed.emplace_back(w.to, w.input);
                    }
            for (const StoredModule &s : gone)
                if (TModule *m = desktop_.FindById(s.id))
                    desktop_.DeleteModule(m, false);
            for (const StoredModule &s : come)
                DesktopText::CreateStoredModule(desktop_, s);
            for (const auto &[was, now] : change.changed) {
                const StoredModule &to = after ? now : was;
                TModule *m = desktop_.FindById(to.id);
                if (!m)
                    continue;
                m->move(to.left, to.top);
                m->ExcludeFromFade = to.excludeFromFade;
                m->SetColor(to.colour.value_or(TModule::clBtnFace));
                if (m->Title() != to.title) {
                    m->SetTitle(to.title);
                    m->Layout();
                }
                if (m->Hidden() != to.hidden)
                    m->SetHidden(to.hidden);
                // Skipped if the module already has the wanted text, so its settings are not
                // opened again for nothing.
                if (was.settings != now.settings && QString::fromStdString(m->SaveSettings()) != to.settings) {
                    // Held in a variable because constData points into it while open reads.
                    const QByteArray bytes = to.settings.toUtf8();
                    m->Ops().open(m->Record(), bytes.constData());
                    m->Ports().FollowRecord();
                    settingsPutBack.push_back(m);
                }
            }
            if (!order.empty()) {
                std::vector<TModule *> modules;
                for (const QString &id : order)
                    if (TModule *m = desktop_.FindById(id))
                        modules.push_back(m);
                desktop_.Reorder(modules);
            }
            for (const TWireState &w : wiresOn) {
                TModule *from = desktop_.FindById(w.from);
                TModule *to = desktop_.FindById(w.to);
                if (from && to)
                    desktop_.Wiring().ConnectLoaded(from, w.output, to, w.input);
            }
        } catch (const EGlimmerax &e) {
            // The error is kept for Failed instead of being thrown on. The remaining steps are
            // skipped, but EndUpdate and the clean-up below still run.
            failure = QString::fromStdString(e.display());
        } catch (const std::exception &e) {
            failure = QString("Exception: ") + e.what();
        }
        desktop_.EndUpdate();
        // As before the wire was made: the input hears that nothing comes, so
        // a lamp it fed does not stay lit with the last value.
        for (const auto &[id, input] : unfed)
            if (TModule *m = desktop_.FindById(id); m && m->Input(input) && !m->Input(input)->Source())
                desktop_.Patch().PushZeros(m->Slot(), input);
    }
    // Taken from the desktop, not from the change, so after a failure the next edit is still
    // compared with what is really there.
    last_ = TDesktopState::Of(desktop_);
    applying_ = false;
    // The callbacks come last, when last_ is up to date and applying_ is off again.
    if (SettingsApplied)
        for (TModule *m : settingsPutBack)
            SettingsApplied(m);
    if (Applied)
        Applied();
    if (!failure.isEmpty() && Failed)
        Failed(failure);
}
