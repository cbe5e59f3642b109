// Fixture's settings panel: a searchable picker over the fixture library
// (type "par" or a maker's name), the mode, universe and start address;
// "Update" applies them. And the face: the model, its address range and, for
// colour fixtures, a swatch of the colour being sent.
#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "fixture.h"
#include "fixture_library.h"
#include "paint_box.h"
#include "settings_box.h"

namespace fx = gx::fixtures;

namespace {
// The picker lists at most this many matches; typing narrows it.
constexpr int kMaxListed = 400;
// Holds the address of the row's library entry. The message rows ("Reading ..." and "... more")
// don't set it, which is how Picked tells them from fixtures.
constexpr int kEntryRole = Qt::UserRole + 1;
} // namespace

// The search field, list and mode box are made as children of the settings box, so Qt deletes them
// with it and these pointers own nothing. count stays null in a plain Fixture, so code that uses
// it tests it first.
struct FixturePanel : gx::panel::TSettingsBox {
    QLineEdit *search = nullptr;
    QListWidget *list = nullptr;
    QComboBox *mode = nullptr;
    QSpinBox *universe = nullptr;
    QSpinBox *address = nullptr;
    QSpinBox *count = nullptr; // Fixture group only
    QLabel *about = nullptr;
};

namespace {

QString EntryText(const fx::TEntry &e)
{
    return QString::fromStdString(e.manufacturer) + " - " + QString::fromStdString(e.model);
}

// Describes the choice in effect, not the unsaved edits in the fields. The last channel covers all
// copies: address 10 with 4 channels and 3 fixtures reads 10-21. The input count can be lower than
// the channel count, as a 16-bit pair is one input.
void ShowAbout(TDetails *d, FixturePanel *p)
{
    if (!d->defined) {
        p->about->setText(QString::fromStdString("\"" + d->choice.model + "\" by \"" + d->choice.manufacturer +
                                                 "\" is not in the fixture library: nothing is sent."));
    } else {
        p->about->setText(QString("%1%2 (%3): %4 inputs, channels %5-%6 of universe %7")
                              .arg(d->choice.count > 1 ? QString("%1 x ").arg(d->choice.count) : QString(),
                                   QString::fromStdString(d->choice.model), QString::fromStdString(d->choice.mode))
                              .arg(d->inputs.size())
                              .arg(d->choice.address)
                              .arg(d->choice.address + d->channels * d->choice.count - 1)
                              .arg(d->choice.universe));
    }
    p->about->adjustSize();
}

// Fills the mode box for entry e and selects current, or the first mode when e has no mode of that
// name. A null e leaves the box empty; Update then doesn't read it.
void FillModes(FixturePanel *p, const fx::TEntry *e, const std::string &current)
{
    p->mode->clear();
    if (!e)
        return;
    for (const std::string &m : e->modes)
        p->mode->addItem(QString::fromStdString(m));
    const int at = p->mode->findText(QString::fromStdString(current));
    p->mode->setCurrentIndex(at >= 0 ? at : 0);
}

// Rebuilds the list from the search text and selects the fixture in use if it is among the rows
// listed. Until the library is ready it shows one message row instead.
void FillList(TDetails *d, FixturePanel *p)
{
    const fx::TLibrary &library = fx::TLibrary::Shared();
    p->list->clear();
    if (!library.Ready()) {
        p->list->addItem("Reading the fixture library ...");
        return;
    }
    const auto found = library.Search(p->search->text());
    int listed = 0;
    for (const fx::TEntry *e : found) {
        // With 450 matches, 400 rows are added and the 401st pass adds "... 50 more" and stops.
        // Exactly 400 matches give no such row.
        if (listed++ == kMaxListed) {
            p->list->addItem(QString("... %1 more: type more of the name").arg(found.size() - kMaxListed));
            break;
        }
        auto *item = new QListWidgetItem(EntryText(*e), p->list);
        // Set before setCurrentItem below, because that call triggers the list's handler, which
        // reads this value through Picked. The row keeps a bare address, so the entry must stay in
        // place while the list shows it.
        item->setData(kEntryRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(e)));
        if (e->manufacturer == d->choice.manufacturer && e->model == d->choice.model) {
            p->list->setCurrentItem(item);
            FillModes(p, e, d->choice.mode);
        }
    }
}

// The entry of the selected row, or null when nothing is selected or the row is just a message.
const fx::TEntry *Picked(FixturePanel *p)
{
    QListWidgetItem *item = p->list->currentItem();
    if (!item || !item->data(kEntryRole).isValid())
        return nullptr;
    return reinterpret_cast<const fx::TEntry *>(item->data(kEntryRole).value<quintptr>());
}

} // namespace

void ShowFixturePanel(TDetails *d, void *parentWindow)
{
    FreeFixturePanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, TDetails::kGroup ? "Fixture group" : "Fixture");
    if (!box)
        return;
    auto *p = new FixturePanel;
    p->box = box;
    gx::panel::AddLabel(box, "Fixture (type to search):", 8, 20);
    p->search = new QLineEdit(box);
    p->search->setGeometry(8, 40, 300, 22);
    p->list = new QListWidget(box);
    p->list->setGeometry(8, 66, 300, 104);
    gx::panel::AddLabel(box, "Mode:", 320, 20);
    p->mode = new QComboBox(box);
    p->mode->setGeometry(320, 40, 250, 22);
    gx::panel::AddLabel(box, "Universe:", 320, 70);
    p->universe = gx::panel::AddSpin(box, 320, 88, 100, 1, static_cast<int>(TDetails::kMaxUniverse), 1,
                                     static_cast<int>(d->choice.universe));
    gx::panel::AddLabel(box, "Start address:", 440, 70);
    p->address = gx::panel::AddSpin(box, 440, 88, 100, 1, 512, 1, d->choice.address);
    if (TDetails::kGroup) {
        gx::panel::AddLabel(box, "Fixtures:", 560, 70);
        p->count = gx::panel::AddSpin(box, 560, 88, 100, 1, 512, 1, d->choice.count);
    }
    auto *update = new QPushButton(QStringLiteral("Update"), box);
    update->setGeometry(590, 40, 120, 22);
    p->about = gx::panel::AddLabel(box, "", 320, 124);

    // box is the context object of these connections, so Qt drops them when the box is destroyed
    // and the captured p is not used by them after that.
    QObject::connect(p->search, &QLineEdit::textChanged, box, [d, p] { FillList(d, p); });
    QObject::connect(p->list, &QListWidget::currentItemChanged, box,
                     [d, p] { FillModes(p, Picked(p), d->choice.mode); });
    QObject::connect(update, &QPushButton::clicked, box, [d, p] {
        // Starts from the choice in effect, so with no fixture row selected the names and mode
        // stay and the numbers alone change.
        TFixtureChoice choice = d->choice;
        if (const fx::TEntry *e = Picked(p)) {
            choice.manufacturer = e->manufacturer;
            choice.model = e->model;
            choice.mode = p->mode->currentText().toStdString();
        }
        choice.universe = static_cast<uint32_t>(p->universe->value());
        choice.address = p->address->value();
        if (p->count)
            choice.count = p->count->value();
        ApplyFixtureChoice(d, choice);
        // Applying can lower the count to what fits a universe: 60 fixtures of 10 channels become
        // 51. The field then shows the count in use.
        if (p->count)
            p->count->setValue(d->choice.count);
        p->address->setValue(d->choice.address); // a fixture that would not fit moves down
        ShowAbout(d, p);
    });
    // The library is read on a thread of its own; the list fills once it is there.
    if (!fx::TLibrary::Shared().Ready()) {
        // A child of the box, so closing the panel also ends the polling.
        auto *poll = new QTimer(box);
        QObject::connect(poll, &QTimer::timeout, box, [d, p, poll] {
            if (!fx::TLibrary::Shared().Ready())
                return;
            // Stopped before the fill, so that later ticks don't rebuild the list under the user's
            // selection.
            poll->stop();
            FillList(d, p);
        });
        poll->start(50);
    }
    FillList(d, p);
    ShowAbout(d, p);
    box->show();
    d->panel = p;
}

void FreeFixturePanel(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->panel);
}

// Draws name and range on the left and, for a colour fixture, a 34 pixel square on the right. In a
// box 152 wide the text gets 112 and the square starts at 116, which leaves a gap of 4.
void PaintFixtureFace(QPainter &p, const QWidget &box, const TFixtureFace &face)
{
    p.fillRect(box.rect(), gx::ButtonFace(&box));
    const int text = face.colour ? box.width() - 40 : box.width();
    QFont f = box.font();
    f.setPointSize(7);
    p.setFont(f);
    p.setPen(box.palette().color(QPalette::ButtonText));
    const QFontMetrics m(f);
    p.drawText(QRect(0, 2, text, 18), Qt::AlignLeft | Qt::AlignVCenter,
               m.elidedText(QString::fromStdString(face.name), Qt::ElideRight, text));
    p.drawText(QRect(0, 20, text, 18), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(face.range));
    if (face.colour) {
        const QRect swatch(box.width() - 36, 2, 34, 34);
        p.fillRect(swatch, QColor((face.rgb >> 16) & 0xFF, (face.rgb >> 8) & 0xFF, face.rgb & 0xFF));
        p.setPen(Qt::black);
        // A one pixel pen draws the right and bottom edges just outside the given rectangle, so it
        // is made one smaller to keep the outline on the swatch.
        p.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
}
