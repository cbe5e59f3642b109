/*
 * Puts the selected scene onto the desktop's modules and decides when the next one follows. Recall
 * notes the scene, its fade and the moment; NextScene compares the last two with the clock to hold
 * a step back while a fade runs, and CountdownDue takes the time between its calls off the scene's
 * AdvanceLeft. Recall also rearms that countdown, which begins to run at the first CountdownDue
 * after it.
 */
#include "TScenePlayback.h"

#include <vector>

#include "TSceneList.h"
#include "TShowOptions.h"
#include "desktop/TDesktopView.h"
#include "desktop/TModule.h"
#include "engine/THostRequests.h"
#include "gx_common.h"

void TScenePlayback::Recall(bool keepFadeTime)
{
    const int at = list_.Selected();
    if (at < 0)
        return;
    TScene &scene = *list_.scenes_[at];
    current_ = &scene;
    if (!keepFadeTime && !list_.Override()) {
        // -1 stands for no override, so 0 is a real one: with a scene of 2000 ms, an override of
        // 500 gives 500, 0 gives 0 and -1 gives 2000.
        const int32_t fadeOverride = THostRequests::Instance().FadeTimeOverride;
        list_.SetFadeTime(fadeOverride != -1 ? fadeOverride : scene.FadeTime);
    }
    const int32_t fade = list_.FadeTime();
    recallFade_ = fade;
    recallTime_ = ClockMs();
    scene.AdvanceLeft = TScene::NotStarted;
    // Without a desktop the scene still becomes the current one and its countdown is armed.
    if (!list_.desktop_)
        return;
    // A module's openscene may not change the desktop, but work on a copy anyway.
    const std::vector<TModule *> modules = list_.desktop_->Modules();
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

void TScenePlayback::NextScene()
{
    if (list_.NoAutomaticSwitch() || list_.scenes_.empty())
        return;
    if (GxShowOptions() && GxShowOptions()->AlwaysFinishFades && recallFade_ > 0) {
        const int64_t since = static_cast<int64_t>(ClockMs() - recallTime_);
        if (since <= recallFade_)
            return;
    }
    const int at = list_.Selected();
    list_.Select(at < 0 ? 0 : (at + 1) % list_.Count());
    Recall(false);
}

bool TScenePlayback::CountdownDue()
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
    // Subtracting the low 32 bits unsigned stays right when they wrap: from 4294967290 to 4 gives
    // 10.
    const auto elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(countdownTime_));
    s->AdvanceLeft -= elapsed;
    countdownTime_ = now;
    return s->AdvanceLeft < 1;
}
