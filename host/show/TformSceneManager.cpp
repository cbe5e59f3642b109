/*
 * Builds the scene window and joins its controls to the scene list. Buttons and double clicks go
 * to Edits() or Playback(), and changes in the controls go through TManagerControls into the Take
 * calls. The Changed overrides carry the list's state back to the controls. AskText and AskAdvance
 * supply the dialogs, so the code that asks needs no widgets of its own.
 */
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

#include "TManagerControls.h"
#include "TformSceneProperties.h"

namespace {

// Returns the action so that the caller can still change it, for instance hide it.
QAction *toolButton(QToolBar *bar, const QString &text, const std::function<void()> &run)
{
    QAction *a = bar->addAction(text, run);
    a->setToolTip(text);
    return a;
}

} // namespace

TformSceneManager::TformSceneManager(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("TformSceneManager");
    setWindowTitle("Scene Manager");
    auto *layout = new QVBoxLayout(this);
    // Two rows, so that no command hides behind the bar's overflow button.
    auto *bar = new QToolBar(this);
    toolButton(bar, "Add (F2)", [this] { Edits().Add(); });
    toolButton(bar, "Recall (F4)", [this] { Playback().RecallSelected(); });
    toolButton(bar, "Store (F3)", [this] { Edits().Store(); });
    toolButton(bar, "Rename", [this] { Edits().Rename(); });
    layout->addWidget(bar);
    bar = new QToolBar(this);
    toolButton(bar, "Delete", [this] { Edits().Delete(); });
    toolButton(bar, "Move up", [this] { Edits().MoveUp(); });
    toolButton(bar, "Move down", [this] { Edits().MoveDown(); });
    toolButton(bar, "Properties", [this] { Edits().Properties(); })->setVisible(false);
    toolButton(bar, "Duplicate", [] {})->setVisible(false);
    layout->addWidget(bar);

    list_ = new QListWidget(this);
    // Recalls the selected scene and ignores the item clicked; the first click of the pair has
    // already selected that row.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { Playback().RecallSelected(); });
    layout->addWidget(list_);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel("Fade time (ms):", this));
    fadeBox_ = new QSpinBox(this);
    fadeBox_->setRange(0, 32767);
    // Replaces the spin box's own edit menu with the popup below, which Qt asks for through
    // customContextMenuRequested.
    fadeBox_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *popup = new QMenu(this);
    // The popup belongs to the window and is made once, then shown again at each request.
    popup->addAction("Apply to All Scenes in Current Program", this, [this] { Edits().ApplyFadeToAll(); });
    connect(fadeBox_, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &at) { popup->popup(fadeBox_->mapToGlobal(at)); });
    fadeBox_->setToolTip("The fade time Add and Store give a scene. Recall fades with the scene's own fade time;"
                         " tick Override to recall every scene with this one instead.");
    row->addWidget(fadeBox_);
    row->addWidget(new QLabel("(0 = no fade time)", this));
    row->addStretch();
    layout->addLayout(row);
    override_ = new QCheckBox("&Override", this);
    override_->setToolTip("Recall with the fade time above instead of each scene's own");
    noSwitch_ = new QCheckBox("Do &not switch scenes automatically", this);
    layout->addWidget(override_);
    layout->addWidget(noSwitch_);
    resize(360, 320);
    // Comes after the list, the box and both check boxes, since it is handed their pointers. The
    // callbacks are set after that, so filling the controls above stores nothing in the list.
    controls_ = std::make_unique<TManagerControls>(list_, fadeBox_, override_, noSwitch_);
    controls_->SelectionTaken = [this](int row) { TakeSelection(row); };
    controls_->FadeTimeTaken = [this](int ms) { TakeFadeTime(ms); };
    controls_->OverrideTaken = [this](bool on) { TakeOverride(on); };
    controls_->NoSwitchTaken = [this](bool on) { TakeNoAutomaticSwitch(on); };

    // Cancel gives back the value passed in, so to the caller it looks like an unchanged text. An
    // empty text confirmed with OK comes back empty.
    AskText = [this](const QString &caption, const QString &prompt, const QString &value) {
        bool ok = false;
        const QString text = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, value, &ok);
        return ok ? text : value;
    };
    // The time is handed on by reference, so the dialog can write the new one straight into the
    // caller's variable.
    AskAdvance = [this](int32_t &advanceAfter) { return TformSceneProperties::Edit(this, advanceAfter); };
}

// Kept in this file because deleting controls_ needs the full TManagerControls type, which is
// included here.
TformSceneManager::~TformSceneManager() = default;

void TformSceneManager::closeEvent(QCloseEvent *e)
{
    e->accept();
    emit Closed();
}

// Builds two lists in step, so that row n of the fades belongs to row n of the names: a fade time
// of 1500 shows as "1500 ms", and 0 as "no fade". The selection is shown last, because it refers
// to the rows just filled in.
void TformSceneManager::NamesChanged()
{
    QStringList names, fades;
    for (const TScene *scene : Scenes()) {
        names << scene->Name;
        fades << (scene->FadeTime > 0 ? QString("%1 ms").arg(scene->FadeTime) : QString("no fade"));
    }
    controls_->ShowNames(names, fades);
    SelectionChanged();
}

void TformSceneManager::SelectionChanged()
{
    controls_->ShowSelection(Selected());
}

// Reads all three options afresh, so it serves a change of any one of them.
void TformSceneManager::OptionsChanged()
{
    controls_->ShowOptions(FadeTime(), Override(), NoAutomaticSwitch());
}
