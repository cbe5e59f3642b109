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

#include "ManagerList.h"
#include "TformSceneProperties.h"

namespace {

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
    connect(list_, &QListWidget::currentRowChanged, this, [this] { takeSelection(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { takeSelection(); });
    connect(fadeBox_, &QSpinBox::valueChanged, this, [this](int ms) {
        if (!showing_)
            TakeFadeTime(ms);
    });
    connect(override_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            TakeOverride(on);
    });
    connect(noSwitch_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            TakeNoAutomaticSwitch(on);
    });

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

void TformSceneManager::takeSelection()
{
    if (showing_)
        return;
    TakeSelection(ListSelection(list_));
}

void TformSceneManager::NamesChanged()
{
    showing_ = true;
    list_->clear();
    for (const TScene *scene : Scenes())
        list_->addItem(scene->Name);
    showing_ = false;
    SelectionChanged();
}

void TformSceneManager::SelectionChanged()
{
    showing_ = true;
    ShowListSelection(list_, Selected());
    showing_ = false;
}

void TformSceneManager::OptionsChanged()
{
    showing_ = true;
    fadeBox_->setValue(FadeTime());
    override_->setChecked(Override());
    noSwitch_->setChecked(NoAutomaticSwitch());
    showing_ = false;
}
