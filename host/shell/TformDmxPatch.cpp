/*
 * Builds a snapshot of the DMX address ranges in use on a desktop and shows it as a table. Rows
 * reads each module's settings text, works out its first and last address and then marks the
 * ranges that collide; Refresh stores the result and fills the table from it. Table row r stands
 * for rows_[r], which the click handler relies on. The rows hold plain module pointers, so a
 * module can vanish while its row is still shown.
 */
#include "TformDmxPatch.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "desktop/TDesktopScroller.h"
#include "desktop/TDesktopView.h"
#include "desktop/TModule.h"
#include "fixture_library.h"
#include "desktop/TDesktopSelection.h"

namespace fx = gx::fixtures;

namespace {

constexpr int kDmxInputs = 32;

// A Fixture's text: universe|address|manufacturer|model|mode|inputs.
TformDmxPatch::TRow FixtureRow(TModule *m)
{
    // value(i) gives an empty string for a field that is not there, so a short text yields
    // universe 0 and address 0 rather than an error.
    const QStringList f = QString::fromStdString(m->SaveSettings()).split('|');
    TformDmxPatch::TRow row;
    row.module = m;
    row.universe = f.value(0).toUInt();
    row.first = f.value(1).toInt();
    row.fixture = f.value(3) + " (" + f.value(2) + ")";
    row.mode = f.value(4);
    fx::TDefinition d;
    std::string why;
    const fx::TMode *mode = nullptr;
    if (fx::TLibrary::Shared().Find(f.value(2).toStdString(), f.value(3).toStdString(), &d, &why))
        mode = d.Mode(row.mode.toStdString());
    // A Fixture group's seventh field: how many fixtures, one after the other.
    const int copies = m->FileName() == "out_fixturegroup.dll" ? std::max(1, f.value(6).toInt()) : 1;
    if (copies > 1)
        row.fixture = QString("%1 x ").arg(copies) + row.fixture;
    if (mode) {
        // The last address is inclusive: three copies of an 8-channel mode from address 10 take 24
        // channels, 10 to 33.
        row.last = row.first + static_cast<int>(mode->channels.size()) * copies - 1;
    } else {
        row.mode += " (not in the fixture library)";
        // Without a mode the channel count is unknown; the row then claims just its first address
        // and still takes part in the overlap test.
        row.last = row.first;
    }
    return row;
}

} // namespace

unsigned TformDmxPatch::BridgeUniverse()
{
    // These are the bridge's own stored settings. A missing value or one that is not a number
    // gives universe 1.
    QSettings bridge("Glimmerax", "DmxBridge");
    bool ok = false;
    const unsigned u = bridge.value("OutputUniverse", 1).toString().toUInt(&ok);
    return ok ? u : 1;
}

std::vector<TformDmxPatch::TRow> TformDmxPatch::Rows(const TDesktopView &desktop, unsigned bridgeUniverse)
{
    std::vector<TRow> rows;
    for (TModule *m : desktop.Modules()) {
        if (m->FileName() == "out_fixture.dll" || m->FileName() == "out_fixturegroup.dll") {
            rows.push_back(FixtureRow(m));
        } else if (m->FileName() == "out_busdmx.dll") {
            TRow row;
            row.module = m;
            row.universe = bridgeUniverse;
            // The first comma field counts from 0 while the table counts from 1: a stored 0
            // becomes channels 1-32, a stored 32 becomes 33-64.
            row.first = QString::fromStdString(m->SaveSettings()).split(',').value(0).toInt() + 1;
            row.last = row.first + kDmxInputs - 1;
            row.fixture = "DMX (32 channels)";
            rows.push_back(row);
        }
    }
    // Each pair is compared once and both rows are marked. The ends are inclusive, so within one
    // universe 1-32 collides with 32-40 but not with 33-40.
    for (size_t a = 0; a < rows.size(); ++a)
        for (size_t b = a + 1; b < rows.size(); ++b)
            if (rows[a].universe == rows[b].universe && rows[a].first <= rows[b].last && rows[b].first <= rows[a].last)
                rows[a].overlaps = rows[b].overlaps = true;
    return rows;
}

TformDmxPatch::TformDmxPatch(QWidget *parent, TDesktopView &desktop)
    : QWidget(parent, Qt::Tool), desktop_(desktop)
{
    setObjectName("formDmxPatch");
    setWindowTitle("DMX Patch");
    resize(620, 320);
    auto *layout = new QVBoxLayout(this);
    table_ = new QTableWidget(0, 5, this);
    table_->setHorizontalHeaderLabels({"Module", "Universe", "Channels", "Fixture", "Mode"});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(table_);
    auto *refresh = new QPushButton("Refresh", this);
    layout->addWidget(refresh, 0, Qt::AlignRight);
    connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (row < 0 || row >= static_cast<int>(rows_.size()))
            return;
        TModule *m = rows_[static_cast<size_t>(row)].module;
        // This has to come before m is used, since rows_ is not told when a module is deleted.
        if (desktop_.IndexOf(m) < 0)
            return; // gone since the last refresh
        // Clears the old selection first, so the clicked module ends up as the only one selected.
        desktop_.Selection().SelectAll(false);
        m->SetSelected(true);
        desktop_.Scroller().ScrollToShow(m);
    });
    Refresh();
}

void TformDmxPatch::Refresh()
{
    // Replaces the rows and the table together; changing one alone would make a click select the
    // wrong module.
    rows_ = Rows(desktop_, BridgeUniverse());
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const TRow &row = rows_[static_cast<size_t>(r)];
        const QString channels = row.first == row.last ? QString::number(row.first)
                                                       : QString("%1-%2").arg(row.first).arg(row.last);
        const QString cells[] = {row.module->Title(), QString::number(row.universe), channels, row.fixture, row.mode};
        // The 5 must match the column count, the header labels and the cells array.
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (row.overlaps)
                item->setForeground(Qt::red);
            // The table takes ownership of the item and deletes the one it replaces, so repeated
            // refreshes do not leak.
            table_->setItem(r, c, item);
        }
    }
    table_->resizeColumnsToContents();
}
