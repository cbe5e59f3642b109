// "DMX Patch" (Tools): every Fixture and DMX module of the desktop with its
// universe, address range, fixture and mode; addresses that overlap are red; a
// click selects the module on the desktop.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QTableWidget;
class TDesktopView;
class TModule;

class TformDmxPatch : public QWidget {
    Q_OBJECT
public:
    struct TRow {
        TModule *module = nullptr;
        unsigned universe = 0;
        int first = 0; // 1..512; 0 when not known
        int last = 0;
        QString fixture;
        QString mode;
        bool overlaps = false;
    };
    // The rows of a desktop, in desktop order. DMX modules drive the bridge's
    // output universe (its setting OutputUniverse, 1 by default).
    static std::vector<TRow> Rows(const TDesktopView &desktop, unsigned bridgeUniverse);
    // The bridge's output universe from its settings.
    static unsigned BridgeUniverse();

    TformDmxPatch(QWidget *parent, TDesktopView &desktop);
    void Refresh();
    QTableWidget *Table() const { return table_; }

private:
    TDesktopView &desktop_;
    QTableWidget *table_;
    std::vector<TRow> rows_;
};
