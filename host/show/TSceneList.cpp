/*
 * Holds the scenes of the open program with the selection and options beside them. Setters store a
 * value, limited where it has a range, then call a hook so that a window can follow. SetScenes
 * empties the list through Cleanup, then moves each scene into its own allocation.
 */
#include "TSceneList.h"

#include <algorithm>
#include <vector>

#include "desktop/TDesktopView.h"

namespace {

constexpr int MaxFadeTime = 32767;

} // namespace

TSceneList::TSceneList()
{
    // Until replaced, both questions are answered as if cancelled.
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

void TSceneList::Cleanup()
{
    clockHold([this] {
        scenes_.clear();
        selected_ = -1;
        // Both parts drop what they remember of the scenes just destroyed; undoScene_ would
        // otherwise point at a freed one.
        playback_.Forget();
        edits_.ForgetUndoStore();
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
