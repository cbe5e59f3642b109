// Button, Switch and MultiButton on screen: faces, key labels and override
// markers on the module panel (grabbed offscreen), the settings panels, and
// the TKeyEdit capture rules.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSpinBox>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "gx_platform.h"
#include "module_harness.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

// Widgets need a QApplication, and a process can have only one, so an instance made by another
// test is reused.
void EnsureApplication()
{
    if (QApplication::instance())
        return;
    // QApplication keeps a reference to argc and to the argument array, so both must live as long
    // as it does; locals would be gone after the return.
    static int argc = 1;
    static char arg0[] = "test_modules";
    static char *argv[] = {arg0, nullptr};
    new QApplication(argc, argv); // lives until exit, like the host's
}

void ResetKeys()
{
    GxKeyReleaseAll();
    GxSetKeyToggled(GX_VK_SCROLL, 0);
}

// Looser than a strict check: the block starts at 0 and anything but GX_VALUE_MAX counts as off.
// Each call also runs one action pass of the module, which a test may need for its own sake.
bool On(ModuleInstance &m, int output = 1)
{
    TValueBlock block = gxtest::Block(0);
    m.action(0, output, block);
    return block.Values[0] == GX_VALUE_MAX;
}

// The event is handed straight to the widget and handled before the call returns, so no window has
// to be shown and no event loop has to run. The point (3, 3) lies inside both a 16 pixel face and
// a 5 pixel override marker.
void Mouse(QWidget *w, QEvent::Type type)
{
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_NE(w, nullptr);
    // The last button argument is the set of buttons still down after the event, which is empty
    // for a release.
    QMouseEvent e(type, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void Click(QWidget *w)
{
    Mouse(w, QEvent::MouseButtonPress);
    Mouse(w, QEvent::MouseButtonRelease);
}

// A key as the host delivers it: the key state first, then the event.
void Type(QWidget *w, Qt::Key key, QEvent::Type type = QEvent::KeyPress,
          Qt::KeyboardModifiers mods = Qt::NoModifier, bool autoRepeat = false)
{
    const int32_t vk = GxVirtualKeyFromQt(key, 0, 0);
    // mods reaches the Qt event alone. In the key state Shift is held only after Qt::Key_Shift
    // itself was typed, so a test of a modifier sends that key too.
    GxKeyEvent(vk, type == QEvent::KeyRelease, autoRepeat);
    QKeyEvent e(type, key, mods, QString(), autoRepeat);
    QCoreApplication::sendEvent(w, &e);
}

void Press(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Type(w, key, QEvent::KeyPress, mods);
}

void Release(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Type(w, key, QEvent::KeyRelease, mods);
}

// Yellow and Red cannot both match, since one needs green above 150 and the other below 90. A grey
// matches neither, because its blue is as strong as its red.
bool Yellow(QColor c)
{
    return c.red() > 150 && c.green() > 150 && c.blue() < 120;
}

// The pixels within r that a label painted in `ink` changed from `before`, or
// -1 when a changed pixel is no blend of the old pixel and the ink (a label of
// another colour). Any font paints some pixels, however thin its strokes.
int LabelPixels(const QImage &before, const QImage &after, const QRect &r, const QColor &ink)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor was = before.pixelColor(x, y), is = after.pixelColor(x, y);
            if (was == is)
                continue;
            const int from[3] = {was.red(), was.green(), was.blue()};
            const int now[3] = {is.red(), is.green(), is.blue()};
            const int to[3] = {ink.red(), ink.green(), ink.blue()};
            // How far towards the ink, judged on the channel with most room.
            int widest = 0;
            for (int c = 1; c < 3; ++c)
                widest = std::abs(to[c] - from[c]) > std::abs(to[widest] - from[widest]) ? c : widest;
            if (to[widest] == from[widest])
                return -1;
            const double a = double(now[widest] - from[widest]) / (to[widest] - from[widest]);
            if (a <= 0 || a > 1.01)
                return -1;
            for (int c = 0; c < 3; ++c)
                if (std::abs(from[c] + a * (to[c] - from[c]) - now[c]) > 8)
                    return -1;
            ++n;
        }
    return n;
}

// The box around the pixels within r that differ between two images.
QRect ChangedExtent(const QImage &before, const QImage &after, const QRect &r)
{
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (before.pixelColor(x, y) != after.pixelColor(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Renders the widget with its children without showing it. As a QImage the result can be read by
// pixel and compared as a whole.
QImage Grab(QWidget &w)
{
    return w.grab().toImage();
}

// Gives null for no group box as well as for several, so a panel left behind by an earlier show is
// noticed too.
QGroupBox *OnlyGroupBox(QWidget &parent)
{
    const auto boxes = parent.findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly);
    return boxes.size() == 1 ? boxes.front() : nullptr;
}

// Searches at any depth for the exact caption and gives null when there is none.
QCheckBox *CheckBox(QGroupBox *box, const char *caption)
{
    for (QCheckBox *c : box->findChildren<QCheckBox *>())
        if (c->text() == QLatin1String(caption))
            return c;
    return nullptr;
}

// Direct children only: a QSpinBox holds a QLineEdit of its own, which a deep search would count
// as a second edit on the Switch panel.
QLineEdit *KeyEdit(QGroupBox *box)
{
    const auto edits = box->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly);
    return edits.size() == 1 ? edits.front() : nullptr;
}

// The widgets are members and the modules are locals of the test bodies, so each module is
// destroyed before the host or details widget it uses.
class ControlPanels : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ResetKeys();
        // Wide enough for eight faces, the last from x 176 to 191, and high enough for the
        // MultiButton's marker, which ends at y 78.
        host.resize(210, 80);
        details.resize(738, 185);
    }
    void TearDown() override { ResetKeys(); }

    // Made before the widgets below.
    struct Application {
        // SetUp runs only after all members are built, which is too late for the two widgets, so
        // the application comes from a member's constructor.
        Application() { EnsureApplication(); }
    } application;
    QWidget host;    // the module's panel on the desktop
    QWidget details; // the details window
};

// The single face of Button and Switch, and also the place of the MultiButton's first one.
const QRect kFace(8, 32, 16, 16);

} // namespace

TEST_F(ControlPanels, ButtonFaceFollowsMouseAndKeysAtOnce)
{
    ModuleLibrary lib("in_pushkey");
    ModuleInstance b(lib, &host);
    b.open(",65,");
    QWidget *face = host.childAt(kFace.center());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->geometry(), kFace);
    EXPECT_EQ(face->cursor().shape(), Qt::PointingHandCursor);

    // The pictures of the raised and the pressed button serve as references: the key press further
    // down must give exactly the same pixels as the mouse.
    const QImage up = Grab(host);
    Mouse(face, QEvent::MouseButtonPress);
    EXPECT_TRUE(On(b));
    const QImage down = Grab(host);
    Mouse(face, QEvent::MouseButtonRelease);
    EXPECT_FALSE(On(b));
    EXPECT_EQ(Grab(host), up);
    EXPECT_NE(down, up);
    // Raised: light top-left edge; sunken: dark.
    EXPECT_GT(up.pixelColor(9, 33).lightness(), down.pixelColor(9, 33).lightness());

    GxKeyEvent('A', 0, 0);
    lib.keyboard(b.record, 'A', 1);
    EXPECT_EQ(Grab(host), down) << "a key shows at once";
    // The key data of a release: 1 with the two top bits set.
    lib.keyboard(b.record, 'A', static_cast<int32_t>(0xC0000001u));
    EXPECT_EQ(Grab(host), up);
}

TEST_F(ControlPanels, KeyLabelsShowOneCharacterKeysWithoutShiftOrCtrl)
{
    struct Case {
        const char *settings;
        int yellow, red; // > 0: some pixels of that colour expected
    } cases[] = {
        {",65,", 1, 0}, {",65,*", 0, 1}, {",65,S", 0, 0}, {",65,C*", 0, 0},
        {",20,", 0, 0}, {",32,", 0, 0},  {",0,", 0, 0},   {",49,", 1, 0},
    };
    ModuleLibrary lib("in_pushkey");
    // The face without a label, up and down.
    auto face = [&lib](const char *settings, bool down) {
        QWidget panel;
        panel.resize(56, 56);
        ModuleInstance b(lib, &panel);
        b.open(settings);
        if (down)
            Mouse(panel.childAt(kFace.center()), QEvent::MouseButtonPress);
        return Grab(panel);
    };
    const QImage blank = face(",0,", false);
    for (const Case &c : cases) {
        const QImage img = face(c.settings, false);
        EXPECT_EQ(LabelPixels(blank, img, kFace, Qt::yellow) > 0, c.yellow > 0) << c.settings;
        EXPECT_EQ(LabelPixels(blank, img, kFace, Qt::red) > 0, c.red > 0) << c.settings;
        if (c.yellow + c.red == 0) {
            EXPECT_EQ(LabelPixels(blank, img, kFace, Qt::yellow), 0) << c.settings << ": no label at all";
        }
    }

    // The label moves one pixel down and right while the button is down.
    const QRect up = ChangedExtent(blank, face(",88,", false), kFace);
    const QRect down = ChangedExtent(face(",0,", true), face(",88,", true), kFace);
    ASSERT_FALSE(up.isEmpty());
    EXPECT_EQ(down, up.translated(1, 1));
}

TEST_F(ControlPanels, SwitchOverrideMarkerKeepsScenesAway)
{
    ModuleLibrary lib("in_toggle");
    ModuleInstance s(lib, &host);
    // The harness leaves scene services to the test; without this the marker is not shown after an
    // action pass, as the end of the test proves.
    s.record->Services->Present = 1; // as the host fills it
    QWidget *face = host.childAt(kFace.center());
    // The centre of the marker, whose square runs from 1 to 5 across and from 50 to 54 down.
    QWidget *marker = host.childAt(3, 52);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->geometry(), QRect(1, 50, 5, 5));
    EXPECT_EQ(marker->toolTip(), "Manual override");

    Click(face);
    EXPECT_TRUE(On(s)) << "a click toggles";
    EXPECT_TRUE(Yellow(Grab(host).pixelColor(3, 52)));
    Click(marker);
    const QColor grey = Grab(host).pixelColor(3, 52);
    EXPECT_FALSE(Yellow(grey));
    EXPECT_LT(grey.lightness(), 128);
    // On, group 0, override set, no key: the marker click went into the third field of the
    // settings.
    EXPECT_EQ(s.save(), "1,0,1,,0,");
    lib.openscene(s.record, ",", 0, 0);
    EXPECT_TRUE(On(s)) << "the scene leaves an overridden switch alone";
    // A second click lifts the override, so the scene text that was ignored a moment ago now turns
    // the Switch off.
    Click(marker);
    lib.openscene(s.record, ",", 0, 0);
    EXPECT_FALSE(On(s));
    Click(face);
    Click(face);
    EXPECT_FALSE(On(s));

    // Without the host's scene services the marker goes away.
    EXPECT_TRUE(marker->isVisibleTo(&host));
    s.record->Services->Present = 0;
    // Called for the pass it runs, not for its result: the module takes notice of the changed
    // Present field there.
    On(s);
    // The host itself is never shown, so isVisible would be false either way; isVisibleTo asks
    // whether the marker would appear if the host did.
    EXPECT_FALSE(marker->isVisibleTo(&host));
}

TEST_F(ControlPanels, MultiButtonRowAndOverride)
{
    ModuleLibrary lib("in_keyrow");
    ModuleInstance r(lib, &host);
    // Faces are 16 pixels wide and 24 apart: button 3 starts at 8 + 48 = 56 and button 8 at 176.
    // The extra 8 aims at the middle of the face.
    for (int k = 1; k <= 8; ++k) {
        QWidget *face = host.childAt(8 + 24 * (k - 1) + 8, 40);
        ASSERT_NE(face, nullptr) << k;
        // The position is mapped to the host because geometry counts from the direct parent, which
        // need not be the host.
        EXPECT_EQ(QRect(face->mapTo(&host, QPoint(0, 0)), face->size()), QRect(8 + 24 * (k - 1), 32, 16, 16));
    }
    QWidget *third = host.childAt(8 + 48 + 8, 40);
    Mouse(third, QEvent::MouseButtonPress);
    EXPECT_TRUE(On(r, 3));
    Mouse(third, QEvent::MouseButtonRelease);
    EXPECT_FALSE(On(r, 3)) << "push buttons let go";

    // Both flags are set: the buttons act as switches and exclude each other. Button 3 comes on
    // first and must go off when 7 is clicked.
    r.open("1,1,,,,,,,,,0,,0,,0,,0,,0,,0,,0,,0,,");
    Click(third);
    Click(host.childAt(8 + 24 * 6 + 8, 40));
    EXPECT_FALSE(On(r, 3));
    EXPECT_TRUE(On(r, 7)) << "exclusive switches";

    QWidget *marker = host.childAt(3, 76);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->geometry(), QRect(1, 74, 5, 5));
    Click(marker);
    // The scene would turn button 1 on and 7 off. Under the override neither may happen; once it
    // is lifted, the same text does both.
    lib.openscene(r.record, "1,,,,,,,,,", 0, 0);
    EXPECT_TRUE(On(r, 7));
    EXPECT_FALSE(On(r, 1)) << "the override leaves the row alone";
    Click(marker);
    lib.openscene(r.record, "1,,,,,,,,,", 0, 0);
    EXPECT_TRUE(On(r, 1));
    EXPECT_FALSE(On(r, 7));
}

TEST_F(ControlPanels, SettingsPanelsHoldTheirControlsWhereTheyBelong)
{
    struct Placed {
        const char *caption;
        QRect where; // left, top, width; height 0 = any
    };
    // The binding controls keep the same distances on all three panels and only their left edge
    // differs: the MultiButton needs room for its list of buttons, which ends at 48.
    struct Case {
        const char *library;
        const char *title;
        int left; // of the binding controls
    } cases[] = {{"in_pushkey", "Button Trigger Settings", 8},
                 {"in_toggle", "Switch Trigger Settings", 8},
                 {"in_keyrow", "MultiButton Trigger Settings", 76}};
    for (const Case &c : cases) {
        ModuleLibrary lib(c.library);
        ModuleInstance m(lib);
        lib.show(m.record, &details);
        QGroupBox *box = OnlyGroupBox(details);
        ASSERT_NE(box, nullptr) << c.library;
        EXPECT_EQ(box->title(), c.title);
        EXPECT_EQ(box->geometry(), QRect(4, 4, 728, 176));
        const Placed boxes[] = {{"Shift +", QRect(c.left, 20, 60, 0)},
                                {"Ctrl +", QRect(c.left, 40, 60, 0)},
                                {"+ Scroll Lock enabled", QRect(c.left + 170, 40, 130, 0)}};
        for (const Placed &p : boxes) {
            QCheckBox *check = CheckBox(box, p.caption);
            ASSERT_NE(check, nullptr) << c.library << " " << p.caption;
            EXPECT_EQ(check->pos(), p.where.topLeft()) << p.caption;
            EXPECT_GE(check->width(), p.where.width()) << p.caption;
            EXPECT_GE(check->width(), check->sizeHint().width()) << p.caption << ": the caption shows whole";
        }
        // Right to left puts the tick box behind its caption.
        EXPECT_EQ(CheckBox(box, "+ Scroll Lock enabled")->layoutDirection(), Qt::RightToLeft);
        QLineEdit *edit = KeyEdit(box);
        ASSERT_NE(edit, nullptr);
        // The class is known here by its meta-object name alone, so renaming it breaks this test.
        EXPECT_STREQ(edit->metaObject()->className(), "TKeyEdit");
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_EQ(edit->pos(), QPoint(c.left + 60, 40));
        EXPECT_EQ(edit->width(), 100);
        bool keyLabel = false;
        for (QLabel *l : box->findChildren<QLabel *>())
            keyLabel = keyLabel || (l->text() == "Key:" && l->pos() == QPoint(c.left + 60, 20));
        EXPECT_TRUE(keyLabel) << c.library;
        // The panel has to be deleted, not just made invisible: details serves the next case too,
        // and OnlyGroupBox would then find two.
        lib.hide(m.record);
        EXPECT_EQ(OnlyGroupBox(details), nullptr) << "hide frees the panel";
    }
}

TEST_F(ControlPanels, SwitchGroupNumberIsSetAtOnce)
{
    ModuleLibrary lib("in_toggle");
    ModuleInstance s(lib);
    s.open(",7,,,0,");
    lib.show(s.record, &details);
    QGroupBox *box = OnlyGroupBox(details);
    ASSERT_NE(box, nullptr);
    auto *spin = box->findChild<QSpinBox *>();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->pos(), QPoint(400, 40));
    EXPECT_EQ(spin->minimum(), 0);
    EXPECT_EQ(spin->maximum(), 9999);
    EXPECT_EQ(spin->value(), 7);
    bool label = false;
    for (QLabel *l : box->findChildren<QLabel *>())
        label = label || (l->text() == "Group number (0 is no grouping):" && l->pos() == QPoint(400, 20));
    EXPECT_TRUE(label);
    // The value counts as soon as the box reports a change; neither Enter nor a loss of focus is
    // needed for it to reach the saved text.
    spin->setValue(12);
    EXPECT_EQ(s.save(), ",12,,,0,");
    lib.hide(s.record);
}

TEST_F(ControlPanels, KeyEditCapturesKeysByTheRules)
{
    ModuleLibrary lib("in_pushkey");
    ModuleInstance b(lib, &host);
    lib.show(b.record, &details);
    QGroupBox *box = OnlyGroupBox(details);
    ASSERT_NE(box, nullptr);
    QLineEdit *edit = KeyEdit(box);
    const QImage blank = Grab(host);
    QCheckBox *shift = CheckBox(box, "Shift +");
    QCheckBox *scroll = CheckBox(box, "+ Scroll Lock enabled");
    ASSERT_TRUE(edit && shift && scroll);

    Press(edit, Qt::Key_A);
    Release(edit, Qt::Key_A);
    EXPECT_EQ(edit->text(), "A");
    EXPECT_EQ(b.save(), ",65,");
    EXPECT_GT(LabelPixels(blank, Grab(host), kFace, Qt::yellow), 0) << "the key label follows at once";

    struct Case {
        Qt::Key key;
        const char *text;
        const char *saved;
    } cases[] = {
        {Qt::Key_F5, "", ",0,"},        {Qt::Key_7, "7", ",55,"},      {Qt::Key_Delete, "", ",0,"},
        {Qt::Key_PageDown, "PageDn", ",34,"}, {Qt::Key_CapsLock, "[20]", ",20,"},
        {Qt::Key_Tab, "Tab", ",9,"},    {Qt::Key_Escape, "Escape", ",27,"},
        {Qt::Key_Return, "Enter", ",13,"},
    };
    for (const Case &c : cases) {
        Press(edit, c.key);
        Release(edit, c.key);
        EXPECT_EQ(edit->text(), c.text) << c.key;
        EXPECT_EQ(b.save(), c.saved) << c.key;
    }
    Press(edit, Qt::Key_ScrollLock);
    Release(edit, Qt::Key_ScrollLock);
    EXPECT_EQ(b.save(), ",13,") << "Scroll Lock is no key to bind";
    Press(edit, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(b.save(), ",13,") << "Alt combinations are system keys";
    Type(edit, Qt::Key_Y, QEvent::KeyPress, Qt::NoModifier, true);
    EXPECT_EQ(b.save(), ",13,") << "auto-repeat captures nothing";
    Mouse(edit, QEvent::MouseButtonDblClick);
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(b.save(), ",0,");

    // Shift alone: key 0 and the box checked; the next key keeps Shift.
    Press(edit, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(shift->isChecked());
    EXPECT_EQ(b.save(), ",0,S");
    Press(edit, Qt::Key_B, Qt::ShiftModifier);
    Release(edit, Qt::Key_B, Qt::ShiftModifier);
    Release(edit, Qt::Key_Shift);
    EXPECT_TRUE(shift->isChecked()) << "a finished binding keeps its modifiers";
    EXPECT_EQ(edit->text(), "B");
    EXPECT_EQ(b.save(), ",66,S");
    EXPECT_EQ(LabelPixels(blank, Grab(host), kFace, Qt::yellow), 0) << "no label with Shift";

    // A modifier released before any key clears its box, not the binding.
    Press(edit, Qt::Key_Shift, Qt::ShiftModifier);
    Release(edit, Qt::Key_Shift);
    EXPECT_FALSE(shift->isChecked());
    EXPECT_EQ(b.save(), ",0,S");
    Press(edit, Qt::Key_C);
    EXPECT_EQ(b.save(), ",67,");
    scroll->click();
    EXPECT_EQ(b.save(), ",67,*");
    EXPECT_GT(LabelPixels(blank, Grab(host), kFace, Qt::red), 0);
    lib.hide(b.record);

    // Reopened, the panel starts from the binding; a key without a name shows nothing.
    b.open(",112,C");
    lib.show(b.record, &details);
    box = OnlyGroupBox(details);
    EXPECT_EQ(KeyEdit(box)->text(), "");
    EXPECT_TRUE(CheckBox(box, "Ctrl +")->isChecked());
    lib.hide(b.record);
}

TEST_F(ControlPanels, MultiButtonBindsEightKeysInARow)
{
    ModuleLibrary lib("in_keyrow");
    ModuleInstance r(lib, &host);
    lib.show(r.record, &details);
    QGroupBox *box = OnlyGroupBox(details);
    ASSERT_NE(box, nullptr);
    auto *list = box->findChild<QListWidget *>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->geometry(), QRect(8, 20, 40, 108));
    ASSERT_EQ(list->count(), 8);
    EXPECT_EQ(list->item(7)->text(), "8");
    EXPECT_EQ(list->currentRow(), 0);
    QLineEdit *edit = KeyEdit(box);
    const QImage unlabelled = Grab(host);

    const Qt::Key keys[] = {Qt::Key_Q, Qt::Key_W, Qt::Key_E, Qt::Key_R, Qt::Key_T, Qt::Key_Y, Qt::Key_U, Qt::Key_I};
    for (Qt::Key k : keys) {
        Press(edit, k);
        Release(edit, k);
    }
    EXPECT_EQ(list->currentRow(), 0) << "after button 8 back to 1";
    EXPECT_EQ(edit->text(), "Q");
    EXPECT_EQ(r.save(), ",,,,,,,,,,81,,87,,69,,82,,84,,89,,85,,73,,");
    // Whatever font the machine has, a label changes some pixels of the face,
    // each of them towards the label's yellow.
    const QImage img = Grab(host);
    for (int k = 0; k < 8; ++k)
        EXPECT_GT(LabelPixels(unlabelled, img, QRect(8 + 24 * k, 32, 16, 16), Qt::yellow), 0)
            << "label of button " << k + 1;

    list->setCurrentRow(4);
    EXPECT_EQ(edit->text(), "T");
    Press(edit, Qt::Key_F1);
    EXPECT_EQ(list->currentRow(), 4) << "no key: the selection stays";

    QCheckBox *switches = CheckBox(box, "Act as switches");
    QCheckBox *exclusive = CheckBox(box, "Mutually exclusive");
    ASSERT_TRUE(switches && exclusive);
    EXPECT_EQ(switches->geometry().topLeft(), QPoint(468, 20));
    EXPECT_EQ(exclusive->geometry().topLeft(), QPoint(468, 40));
    EXPECT_EQ(switches->width(), 300);
    EXPECT_FALSE(exclusive->isEnabled());
    switches->click();
    EXPECT_TRUE(exclusive->isEnabled());
    exclusive->click();
    EXPECT_EQ(r.save().substr(0, 4), "1,1,");
    switches->click();
    EXPECT_FALSE(exclusive->isEnabled());
    EXPECT_FALSE(exclusive->isChecked());
    EXPECT_EQ(r.save().substr(0, 4), ",,,,");
    lib.hide(r.record);
}
