/*
 * Builds the program window and joins its controls to the program list it derives from. User input
 * goes through TManagerControls into the Take calls, or from a button to the store's commands;
 * changes of the list come back through the Changed overrides, which show the list's present
 * values in the controls.
 */
#include "TformProgramManager.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "TManagerControls.h"
#include "ShowCommand.h"
#include "TProgramStore.h"

TformProgramManager::TformProgramManager(TProgramStore &store, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), store_(store)
{
    setObjectName("TformProgramManager");
    setWindowTitle("Program Manager");
    auto *layout = new QVBoxLayout(this);
    // Two rows, so that no command hides behind the bar's overflow button.
    QToolBar *bar = nullptr;
    // Holds bar by reference, so the same helper fills the second row once bar points to the new
    // tool bar. The command is copied into the action, because it runs long after this constructor
    // has returned.
    auto button = [&](const QString &text, const std::function<void()> &run) {
        QAction *a = bar->addAction(text, this, [run] { RunShowCommand(run); });
        a->setToolTip(text);
    };
    bar = new QToolBar(this);
    button("New", [this] { store_.Commands().New(); });
    button("Open", [this] { onSelected(&TProgramCommands::Open); });
    button("Rename", [this] { onSelected(&TProgramCommands::Rename); });
    button("Delete", [this] { onSelected(&TProgramCommands::Delete); });
    layout->addWidget(bar);
    bar = new QToolBar(this);
    button("Duplicate", [this] { onSelected(&TProgramCommands::Duplicate); });
    button("Move up", [this] { onSelected(&TProgramCommands::MoveUp); });
    button("Move down", [this] { onSelected(&TProgramCommands::MoveDown); });
    layout->addWidget(bar);

    list_ = new QListWidget(this);
    // Opens the selected entry, not the item the signal carries, so it relies on the first click
    // having selected the row.
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this] { RunShowCommand([this] { onSelected(&TProgramCommands::Open); }); });
    layout->addWidget(list_);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel("Fade time (ms):", this));
    fadeBox_ = new QSpinBox(this);
    fadeBox_->setRange(0, 32767);
    // With this policy Qt sends customContextMenuRequested instead of showing the box's own edit
    // menu; without it the popup below would never open.
    fadeBox_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *popup = new QMenu(this);
    popup->addAction("Apply to All Programs", this,
                     [this] { RunShowCommand([this] { store_.Commands().ApplyFadeToAllPrograms(); }); });
    connect(fadeBox_, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &at) { popup->popup(fadeBox_->mapToGlobal(at)); });
    row->addWidget(fadeBox_);
    row->addWidget(new QLabel("(0 = no fade time)", this));
    row->addStretch();
    layout->addLayout(row);
    override_ = new QCheckBox("&Override", this);
    noSwitch_ = new QCheckBox("Do not &switch programs automatically", this);
    layout->addWidget(override_);
    layout->addWidget(noSwitch_);
    // Needs the four controls, so it comes after they are made.
    controls_ = std::make_unique<TManagerControls>(list_, fadeBox_, override_, noSwitch_);
    controls_->SelectionTaken = [this](int row) { TakeSelection(row); };
    controls_->FadeTimeTaken = [this](int ms) { TakeFadeTime(ms); };
    controls_->OverrideTaken = [this](bool on) { TakeOverride(on); };
    controls_->NoSwitchTaken = [this](bool on) { TakeNoAutomaticSwitch(on); };
    resize(360, 320);
}

// Defined here, where TManagerControls is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
TformProgramManager::~TformProgramManager() = default;

// Takes the command as a member pointer and calls it with the selected row. With nothing selected,
// a negative index, it does nothing.
void TformProgramManager::onSelected(void (TProgramCommands::*command)(int))
{
    const int at = Selected();
    if (at >= 0)
        (store_.Commands().*command)(at);
}

// Accepting the event hides the window but does not delete it; Closed lets others follow, such as
// a menu's check mark.
void TformProgramManager::closeEvent(QCloseEvent *e)
{
    e->accept();
    emit Closed();
}

void TformProgramManager::NamesChanged()
{
    controls_->ShowNames(Names(), {}, Current());
}

void TformProgramManager::CurrentChanged()
{
    // Moves only the mark of the current program, which may be another row than the selected one.
    controls_->ShowMarked(Current());
}

void TformProgramManager::SelectionChanged()
{
    controls_->ShowSelection(Selected());
}

void TformProgramManager::OptionsChanged()
{
    controls_->ShowOptions(FadeTime(), Override(), NoAutomaticSwitch());
}
