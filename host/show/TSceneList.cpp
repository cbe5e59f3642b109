#include "TSceneList.h"

#include <algorithm>
#include <vector>

#include "NumberedName.h"
#include "TShowOptions.h"
#include "desktop/TDesktopView.h"
#include "desktop/TModule.h"
#include "engine/THostRequests.h"
#include "gx_common.h"

namespace {

constexpr int MaxFadeTime = 32767;

QString sceneText(TModule *m)
{
    if (!m->Ops().savescene)
        return QString();
    std::vector<char> buffer(GX_TEXT_BUFFER + 1, '\0');
    int32_t n = m->Ops().savescene(m->Record(), buffer.data(), GX_TEXT_BUFFER);
    n = std::clamp<int32_t>(n, 0, GX_TEXT_BUFFER);
    return QString::fromUtf8(buffer.data(), n);
}

} // namespace

TSceneList::TSceneList()
{
    AskText = [](const QString &, const QString &, const QString &value) { return value; };
    AskAdvance = [](int32_t &) { return false; };
}

TSceneList::~TSceneList() = default;

std::vector<const TScene *> TSceneList::Scenes() const
{
    std::vector<const TScene *> out;
    for (const auto &s : scenes_)
        out.push_back(s.get());
    return out;
}

void TSceneList::Select(int index)
{
    selected_ = index >= 0 && index < Count() ? index : -1;
    SelectionChanged();
}

void TSceneList::SetFadeTime(int ms)
{
    fadeTime_ = std::clamp(ms, 0, MaxFadeTime);
    OptionsChanged();
}

void TSceneList::SetOverride(bool on)
{
    override_ = on;
    OptionsChanged();
}

void TSceneList::SetNoAutomaticSwitch(bool on)
{
    noSwitch_ = on;
    OptionsChanged();
}

void TSceneList::clockHold(const std::function<void()> &step)
{
    TClockHold hold(desktop_ ? desktop_->Host() : nullptr);
    step();
}

void TSceneList::storeInto(TScene &scene)
{
    scene.FadeTime = FadeTime();
    scene.ModuleIds.clear();
    scene.ModuleTexts.clear();
    if (!desktop_)
        return;
    for (TModule *m : desktop_->Modules()) {
        if (m->Id().trimmed().isEmpty() || !m->HasSceneSupport() || !m->UsedForScene())
            continue;
        scene.ModuleIds << m->Id();
        scene.ModuleTexts << sceneText(m);
    }
}

void TSceneList::edited()
{
    undoScene_ = nullptr;
    if (Changed)
        Changed();
}

void TSceneList::Add()
{
    edited();
    auto scene = std::make_unique<TScene>();
    QStringList taken;
    for (const auto &s : scenes_)
        taken << s->Name;
    scene->Name = NumberedName(scene->Name, taken);
    scene->FadeTime = FadeTime();
    storeInto(*scene);
    scenes_.push_back(std::move(scene));
    NamesChanged();
    Select(Count() - 1);
    Recall(false);
}

void TSceneList::Store()
{
    const int at = Selected();
    if (at < 0)
        return;
    TScene &scene = *scenes_[at];
    const TScene before = scene;
    storeInto(scene);
    edited();
    undoScene_ = &scene;
    undoBefore_ = before;
    NamesChanged(); // the fade time beside the name
    if (Tell) {
        const qsizetype n = scene.ModuleIds.size();
        Tell(QString("Stored %1 module%2 in \"%3\", fade time %4 ms")
                 .arg(n)
                 .arg(n == 1 ? "" : "s")
                 .arg(scene.Name)
                 .arg(scene.FadeTime));
    }
}

bool TSceneList::UndoStore()
{
    if (!undoScene_)
        return false;
    TScene &scene = *undoScene_;
    scene.FadeTime = undoBefore_.FadeTime;
    scene.ModuleIds = undoBefore_.ModuleIds;
    scene.ModuleTexts = undoBefore_.ModuleTexts;
    edited();
    NamesChanged();
    return true;
}

void TSceneList::Recall(bool keepFadeTime)
{
    const int at = Selected();
    if (at < 0)
        return;
    TScene &scene = *scenes_[at];
    current_ = &scene;
    if (!keepFadeTime && !Override()) {
        const int32_t fadeOverride = THostRequests::Instance().FadeTimeOverride;
        SetFadeTime(fadeOverride != -1 ? fadeOverride : scene.FadeTime);
    }
    const int32_t fade = FadeTime();
    recallFade_ = fade;
    recallTime_ = ClockMs();
    scene.AdvanceLeft = TScene::NotStarted;
    if (!desktop_)
        return;
    // A module's openscene may not change the desktop, but work on a copy anyway.
    const std::vector<TModule *> modules = desktop_->Modules();
    for (TModule *m : modules) {
        if (m->Id().trimmed().isEmpty() || !m->HasSceneSupport())
            continue;
        const int k = scene.EntryOf(m->Id());
        if (k < 0) {
            m->SetUsedForScene(false);
            continue;
        }
        m->SetUsedForScene(true);
        const QByteArray text = scene.ModuleTexts.value(k).toUtf8();
        m->Ops().openscene(m->Record(), text.constData(), m->ExcludeFromFade ? 0 : fade, 0);
    }
}

void TSceneList::Rename()
{
    const int at = Selected();
    if (at < 0)
        return;
    TScene *scene = scenes_[at].get();
    const QString name = AskText("Rename", "Please enter new scene name:", scene->Name);
    // The input box runs its own event loop, in which a program request may
    // replace the scenes.
    if (at >= Count() || scenes_[at].get() != scene)
        return;
    scene->Name = name;
    NamesChanged();
    edited();
}

void TSceneList::Delete()
{
    const int at = Selected();
    if (at < 0)
        return;
    current_ = nullptr;
    scenes_.erase(scenes_.begin() + at);
    // The entry that moved into the deleted one's place is selected, if any.
    selected_ = at < Count() ? at : Count() - 1;
    NamesChanged();
    edited();
}

void TSceneList::move(int step)
{
    const int at = Selected();
    const int to = at + step;
    if (at < 0 || to < 0 || to >= Count())
        return;
    clockHold([&] {
        std::swap(scenes_[at], scenes_[to]);
        NamesChanged();
        Select(to);
    });
    edited();
}

void TSceneList::ApplyFadeToAll()
{
    for (auto &s : scenes_)
        s->FadeTime = FadeTime();
    if (!scenes_.empty()) {
        edited();
        NamesChanged();
    }
}

void TSceneList::Properties()
{
    const int at = Selected();
    if (at < 0)
        return;
    TScene *scene = scenes_[at].get();
    int32_t value = scene->AdvanceAfter;
    if (!AskAdvance(value) || at >= Count() || scenes_[at].get() != scene)
        return;
    scene->AdvanceAfter = value;
    scene->AdvanceLeft = TScene::NotStarted;
    edited();
}

void TSceneList::Cleanup()
{
    clockHold([this] {
        scenes_.clear();
        selected_ = -1;
        current_ = nullptr;
        undoScene_ = nullptr;
        NamesChanged();
    });
}

void TSceneList::SetScenes(std::vector<TScene> scenes)
{
    Cleanup();
    for (TScene &s : scenes) {
        s.AdvanceLeft = TScene::NotStarted;
        scenes_.push_back(std::make_unique<TScene>(std::move(s)));
    }
    NamesChanged();
    Select(-1);
}

void TSceneList::NextScene()
{
    if (NoAutomaticSwitch() || scenes_.empty())
        return;
    if (GxShowOptions() && GxShowOptions()->AlwaysFinishFades && recallFade_ > 0) {
        const int64_t since = static_cast<int64_t>(ClockMs() - recallTime_);
        if (since <= recallFade_)
            return;
    }
    const int at = Selected();
    Select(at < 0 ? 0 : (at + 1) % Count());
    Recall(false);
}

bool TSceneList::CountdownDue()
{
    TScene *s = current_;
    if (!s || s->AdvanceAfter < 0 || s->AdvanceLeft < 0)
        return false;
    const uint64_t now = ClockMs();
    if (s->AdvanceLeft == TScene::NotStarted) {
        s->AdvanceLeft = s->AdvanceAfter;
        countdownTime_ = now;
        return false;
    }
    const auto elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(countdownTime_));
    s->AdvanceLeft -= elapsed;
    countdownTime_ = now;
    return s->AdvanceLeft < 1;
}

void TSceneList::ApplyModuleToAllScenes(TModule *module)
{
    if (!module || !module->HasSceneSupport())
        return;
    clockHold([&] {
        const QString text = sceneText(module);
        for (auto &s : scenes_)
            for (int k = 0; k < s->ModuleIds.size(); ++k)
                if (s->ModuleIds[k] == module->Id())
                    s->ModuleTexts[k] = text;
    });
    edited();
}

bool TSceneList::RemoveModule(const QString &id)
{
    bool removed = false;
    for (auto &s : scenes_)
        for (int k = s->ModuleIds.indexOf(id); k >= 0; k = s->ModuleIds.indexOf(id)) {
            s->ModuleIds.removeAt(k);
            s->ModuleTexts.removeAt(k);
            removed = true;
        }
    if (removed)
        undoScene_ = nullptr;
    return removed;
}
