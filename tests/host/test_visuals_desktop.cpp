// The visual outputs in the real host: offered under "Visual" (Label under
// "Miscellaneous"), their panels laid out by the host, a source driving a Meter
// and a Display through a pass, stored and loaded back.
#include "host_fixture.h"

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

#include "engine/TModuleRegistry.h"
#include "shell/TModuleMenus.h"
#include "show/DesktopTextFile.h"
#include "desktop/TDesktopWiring.h"

namespace {

QStringList Entries(const QMenu *menu, const QString &category)
{
    for (const QAction *a : menu->actions()) {
        if (a->menu() && a->menu()->title() == category) {
            QStringList captions;
            for (const QAction *item : a->menu()->actions())
                captions << item->text();
            return captions;
        }
    }
    return {};
}

// The control a module placed on its panel at geometry, or null.
template <typename T = QWidget>
T *ControlAt(TModule *m, const QRect &geometry)
{
    for (T *w : m->findChildren<T *>(Qt::FindDirectChildrenOnly))
        if (w->geometry() == geometry)
            return w;
    return nullptr;
}

QLabel *DisplayText(TModule *display)
{
    return ControlAt<QLabel>(display, QRect(5, 32, 86, 36));
}

// Green rows of the Meter's bar, counted in its middle column.
int MeterGreenRows(TModule *meter)
{
    QWidget *bar = ControlAt(meter, QRect(16, 32, 16, 103));
    if (!bar)
        return -1;
    const QImage image = bar->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        n += image.pixelColor(8, y) == QColor(0, 128, 0);
    return n;
}

class VisualsDesktop : public HostTest {
protected:
    // A source at 2560 split to a Meter and a Display, and a Label.
    void Build()
    {
        source = Add("test_src1.dll", "level,T,2560", 10, 10);
        TModule *split = Add("proc_fork.dll", QString(), 10, 100);
        meter = Add("out_gauge.dll", QString(), 10, 200);
        display = Add("out_readout.dll", QString(), 80, 200);
        Add("out_caption.dll", QString(), 200, 200)->Rename("Levels");
        ASSERT_TRUE(desktop->Wiring().ConnectLoaded(source, 1, split, 1));
        ASSERT_TRUE(desktop->Wiring().ConnectLoaded(split, 1, meter, 1));
        ASSERT_TRUE(desktop->Wiring().ConnectLoaded(split, 2, display, 1));
    }
    TModule *source = nullptr, *meter = nullptr, *display = nullptr;
};

} // namespace

TEST_F(VisualsDesktop, TheHostOffersTheModulesAndLaysOutTheirPanels)
{
    QWidget parent;
    TModuleMenus menus(&parent, [](const TExternal &, bool) {});
    menus.Build();
    EXPECT_EQ(Entries(menus.Output, "Visual"),
              (QStringList{"Display", "Meter", "MiniSpectrum", "MultiRGBLight", "RGBLight", "Spectrum"}));
    EXPECT_TRUE(Entries(menus.Output, "Miscellaneous").contains("Label"));

    TModule *meterPanel = Add("out_gauge.dll");
    EXPECT_GE(meterPanel->width(), 48) << "wider only when the title needs it";
    EXPECT_EQ(meterPanel->height(), 168);
    EXPECT_EQ(meterPanel->Title(), "Level");
    EXPECT_EQ(meterPanel->Face().TitleRect().y(), 144);
    TModule *lamps = Add("out_glowlamps.dll");
    EXPECT_GE(lamps->width(), 13 + 560) << "the row of lamps fits on the panel";
    EXPECT_EQ(lamps->height(), 98);
    EXPECT_FALSE(Add("out_bars.dll")->Face().SettingsIconRect().isEmpty());
    EXPECT_TRUE(Add("out_smallbars.dll")->Face().SettingsIconRect().isEmpty());
}

TEST_F(VisualsDesktop, ASourceDrivesAMeterAndADisplayThroughAPassAndTheyLoadBack)
{
    Build();
    ASSERT_NE(DisplayText(display), nullptr);
    EXPECT_EQ(DisplayText(display)->text(), "0");
    EXPECT_EQ(MeterGreenRows(meter), 0);
    desktop->Pass();
    EXPECT_EQ(DisplayText(display)->text(), "256");
    EXPECT_EQ(MeterGreenRows(meter), 52);

    QTemporaryDir dir;
    const QString file = dir.path() + "/visuals.gxd";
    DesktopText::SaveDesktopText(*desktop, file);
    TDesktopView other(nullptr, nullptr);
    DesktopText::LoadDesktopText(other, file);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    ASSERT_EQ(other.Modules().size(), 5u);
    TModule *loadedMeter = other.Modules()[2];
    TModule *loadedDisplay = other.Modules()[3];
    EXPECT_EQ(loadedDisplay->FileName(), "out_readout.dll");
    EXPECT_EQ(other.Modules()[4]->Title(), "Levels");
    // Fresh instances: nothing shown until the first pass of the loaded desktop.
    EXPECT_EQ(DisplayText(loadedDisplay)->text(), "0");
    EXPECT_EQ(MeterGreenRows(loadedMeter), 0);
    other.Pass();
    EXPECT_EQ(DisplayText(loadedDisplay)->text(), "256");
    EXPECT_EQ(MeterGreenRows(loadedMeter), 52);
    EXPECT_EQ(DesktopText::DesktopText(other), DesktopText::DesktopText(*desktop));
}
