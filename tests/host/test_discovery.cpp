// Discovery and the menus built from it.
#include "host_fixture.h"

#include <QMenu>

#include "engine/TModuleRegistry.h"
#include "shell/TModuleMenus.h"

namespace {
QStringList captions(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? QString("-") : a->menu() ? a->menu()->title() : a->text());
    return out;
}

QMenu *submenu(const QMenu *menu, const QString &title)
{
    for (const QAction *a : menu->actions())
        if (a->menu() && a->menu()->title() == title)
            return a->menu();
    return nullptr;
}
} // namespace

class DiscoveryTest : public HostTest {};

TEST_F(DiscoveryTest, RegistersLibrariesByStemAndRefusesBrokenOnes)
{
    const TModuleRegistry &r = GxRegistry();
    ASSERT_GE(r.Entries().size(), 2u);
    EXPECT_EQ(r.Entries()[0].FileName, "in_nested.dll");
    EXPECT_EQ(r.Entries()[0].Kind, mkComponentInput);
    EXPECT_EQ(r.Entries()[1].FileName, "out_nested.dll");
    const TExternal *orEntry = r.Find("proc_anyof.dll");
    ASSERT_NE(orEntry, nullptr);
    EXPECT_EQ(orEntry->Name, "OR");
    EXPECT_EQ(orEntry->Category, "Logic");
    EXPECT_EQ(orEntry->KindLetter, QChar('P'));
    EXPECT_EQ(r.Find("test_broken.dll"), nullptr) << "lacks save";
    EXPECT_EQ(r.Find("junk_file.dll"), nullptr) << "not a library";
    EXPECT_EQ(r.Find("PROC_ANYOF.dll"), nullptr) << "lookups are case-sensitive";
    const TExternal *hidden = r.Find("test_hidden.dll");
    ASSERT_NE(hidden, nullptr) << "an empty descriptor still registers";
    EXPECT_TRUE(hidden->KindLetter.isNull());
}

TEST_F(DiscoveryTest, DescriptorsParseIntoLetterNameAndCategory)
{
    struct Case {
        const char *descriptor, *name, *category;
        QChar letter;
    } cases[] = {{"POR|Logic", "OR", "Logic", 'P'},
                 {"IButton", "Button", "Miscellaneous", 'I'},
                 {"OTrailing|", "Trailing", "Miscellaneous", 'O'},
                 {"PA|b|c", "A", "b|c", 'P'}};
    for (const Case &c : cases) {
        TExternal e;
        ParseDescriptor(c.descriptor, e);
        EXPECT_EQ(e.Name, c.name) << c.descriptor;
        EXPECT_EQ(e.Category, c.category) << c.descriptor;
        EXPECT_EQ(e.KindLetter, c.letter) << c.descriptor;
    }
}

TEST_F(DiscoveryTest, MenusHoldSortedCategoriesInTheirSections)
{
    QWidget parent;
    TModuleMenus menus(&parent, [](const TExternal &, bool) {});
    menus.Build();
    // Process: "Alpha" < "Logic" < "Panels" < "Probes" (ordinal).
    const QStringList process = captions(menus.Process);
    EXPECT_LT(process.indexOf("Alpha"), process.indexOf("Logic"));
    EXPECT_LT(process.indexOf("Logic"), process.indexOf("Probes"));
    QMenu *logic = submenu(menus.Process, "Logic");
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(captions(logic), (QStringList{"AND", "AnalogDigital", "Gate", "LargeGate", "OR"}));
    QMenu *probes = submenu(menus.Process, "Probes");
    ASSERT_NE(probes, nullptr);
    EXPECT_EQ(captions(probes), (QStringList{"Fork", "Pass", "Source3"})) << "the broken library is not offered";
    EXPECT_NE(submenu(menus.Input, "Miscellaneous"), nullptr);
    EXPECT_NE(submenu(menus.Output, "Miscellaneous"), nullptr);
    // Pop-up: input categories, -, process categories, -, output categories, -, extensions.
    const QStringList popup = captions(menus.Popup);
    const qsizetype s1 = popup.indexOf("-");
    const qsizetype s2 = popup.indexOf("-", s1 + 1);
    const qsizetype s3 = popup.indexOf("-", s2 + 1);
    EXPECT_LT(popup.indexOf("Miscellaneous"), s1);
    EXPECT_GT(popup.indexOf("Logic"), s1);
    EXPECT_LT(popup.indexOf("Logic"), s2);
    EXPECT_GT(popup.lastIndexOf("Miscellaneous"), s2);
    EXPECT_LT(popup.lastIndexOf("Miscellaneous"), s3);
    EXPECT_FALSE(TModuleMenus::HasEntries(menus.Lua)) << "no scripts: the LUA menu stays empty";
}
