#include "TformSceneManager.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <vector>

#include "TShowOptions.h"
#include "TformSceneProperties.h"
#include "desktop/TDesktopView.h"
#include "engine/THostRequests.h"
#include "desktop/TModule.h"
#include "gx_common.h"

namespace {

QAction *toolButton(QToolBar *bar, const QString &text, const std::function<void()> &run)
{
    QAction *a = bar->addAction(text, run);
    a->setToolTip(text);
    return a;
}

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

TformSceneManager::TformSceneManager(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("TformSceneManager");
    setWindowTitle("Scene Manager");
    auto *layout = new QVBoxLayout(this);
    // Two rows, so that no command hides behind the bar's overflow button.
    auto *bar = new QToolBar(this);
    toolButton(bar, "Add (F2)", [this] { Add(); });
    toolButton(bar, "Recall (F4)", [this] { RecallSelected(); });
    toolButton(bar, "Store (F3)", [this] { Store(); });
    toolButton(bar, "Rename", [this] { Rename(); });
    layout->addWidget(bar);
    bar = new QToolBar(this);
    toolButton(bar, "Delete", [this] { Delete(); });
    toolButton(bar, "Move up", [this] { MoveUp(); });
    toolButton(bar, "Move down", [this] { MoveDown(); });
    toolButton(bar, "Properties", [this] { Properties(); })->setVisible(false);
    toolButton(bar, "Duplicate", [] {})->setVisible(false);
    layout->addWidget(bar);

    list_ = new QListWidget(this);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { RecallSelected(); });
    layout->addWidget(list_);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel("Fade time (ms):", this));
    fadeBox_ = new QSpinBox(this);
    fadeBox_->setRange(0, 32767);
    fadeBox_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *popup = new QMenu(this);
    popup->addAction("Apply to All Scenes in Current Program", this, [this] { ApplyFadeToAll(); });
    connect(fadeBox_, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &at) { popup->popup(fadeBox_->mapToGlobal(at)); });
    row->addWidget(fadeBox_);
    row->addWidget(new QLabel("(0 = no fade time)", this));
    row->addStretch();
    layout->addLayout(row);
    override_ = new QCheckBox("&Override", this);
    noSwitch_ = new QCheckBox("Do &not switch scenes automatically", this);
    layout->addWidget(override_);
    layout->addWidget(noSwitch_);
    resize(360, 320);

    AskText = [this](const QString &caption, const QString &prompt, const QString &value) {
        bool ok = false;
        const QString text = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, value, &ok);
        return ok ? text : value;
    };
    AskAdvance = [this](int32_t &advanceAfter) { return TformSceneProperties::Edit(this, advanceAfter); };
}

TformSceneManager::~TformSceneManager() = default;

void TformSceneManager::closeEvent(QCloseEvent *e)
{
    e->accept();
    emit Closed();
}

std::vector<const TScene *> TformSceneManager::Scenes() const
{
    std::vector<const TScene *> out;
    for (const auto &s : scenes_)
        out.push_back(s.get());
    return out;
}

int TformSceneManager::Selected() const
{
    const int row = list_->currentRow();
    return row >= 0 && row < Count() && list_->currentItem() && list_->currentItem()->isSelected() ? row : -1;
}

void TformSceneManager::Select(int index)
{
    if (index < 0 || index >= Count()) {
        list_->setCurrentRow(-1);
        list_->clearSelection();
        return;
    }
    list_->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

int TformSceneManager::FadeTime() const
{
    return fadeBox_->value();
}

void TformSceneManager::SetFadeTime(int ms)
{
    fadeBox_->setValue(ms);
}

bool TformSceneManager::Override() const
{
    return override_->isChecked();
}

bool TformSceneManager::NoAutomaticSwitch() const
{
    return noSwitch_->isChecked();
}

void TformSceneManager::clockHold(const std::function<void()> &step)
{
    TClockHold hold(desktop_ ? desktop_->Host() : nullptr);
    step();
}

void TformSceneManager::storeInto(TScene &scene)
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

void TformSceneManager::edited()
{
    undoScene_ = nullptr;
    if (Changed)
        Changed();
}

void TformSceneManager::Add()
{
    edited();
    auto scene = std::make_unique<TScene>();
    scene->FadeTime = FadeTime();
    storeInto(*scene);
    scenes_.push_back(std::move(scene));
    list_->addItem("Scene");
    Select(Count() - 1);
    Recall(false);
}

void TformSceneManager::Store()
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
}

bool TformSceneManager::UndoStore()
{
    if (!undoScene_)
        return false;
    TScene &scene = *undoScene_;
    scene.FadeTime = undoBefore_.FadeTime;
    scene.ModuleIds = undoBefore_.ModuleIds;
    scene.ModuleTexts = undoBefore_.ModuleTexts;
    edited();
    return true;
}

void TformSceneManager::Recall(bool keepFadeBox)
{
    const int at = Selected();
    if (at < 0)
        return;
    TScene &scene = *scenes_[at];
    current_ = &scene;
    if (!keepFadeBox && !Override()) {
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
        const int k = scene.ModuleIds.indexOf(m->Id());
        if (k < 0) {
            m->SetUsedForScene(false);
            continue;
        }
        m->SetUsedForScene(true);
        const QByteArray text = scene.ModuleTexts.value(k).toUtf8();
        m->Ops().openscene(m->Record(), text.constData(), m->ExcludeFromFade ? 0 : fade, 0);
    }
}

void TformSceneManager::Rename()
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
    list_->item(at)->setText(name);
    edited();
}

void TformSceneManager::Delete()
{
    const int at = Selected();
    if (at < 0)
        return;
    current_ = nullptr;
    delete list_->takeItem(at);
    scenes_.erase(scenes_.begin() + at);
    edited();
}

void TformSceneManager::move(int step)
{
    const int at = Selected();
    const int to = at + step;
    if (at < 0 || to < 0 || to >= Count())
        return;
    clockHold([&] {
        std::swap(scenes_[at], scenes_[to]);
        const QString a = list_->item(at)->text();
        list_->item(at)->setText(list_->item(to)->text());
        list_->item(to)->setText(a);
        Select(to);
    });
    edited();
}

void TformSceneManager::ApplyFadeToAll()
{
    for (auto &s : scenes_)
        s->FadeTime = FadeTime();
    if (!scenes_.empty())
        edited();
}

void TformSceneManager::Properties()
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

void TformSceneManager::Cleanup()
{
    clockHold([this] {
        list_->clear();
        scenes_.clear();
        current_ = nullptr;
        undoScene_ = nullptr;
    });
}

void TformSceneManager::SetScenes(std::vector<TScene> scenes)
{
    Cleanup();
    for (TScene &s : scenes) {
        s.AdvanceLeft = TScene::NotStarted;
        list_->addItem(s.Name);
        scenes_.push_back(std::make_unique<TScene>(std::move(s)));
    }
    Select(-1);
}

void TformSceneManager::NextScene()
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

bool TformSceneManager::CountdownDue()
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

void TformSceneManager::ApplyModuleToAllScenes(TModule *module)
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

bool TformSceneManager::RemoveModule(const QString &id)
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
