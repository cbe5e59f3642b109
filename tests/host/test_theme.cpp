// The dark look: one choice in the View menu turns every window dark (main
// window and desktop, managers, details, configuration, About) and back; the
// choice is stored. GLIMMERAX_SCREENS=DIR keeps the pictures it judged.
#include "show_fixture.h"

#include <QAction>
#include <QImage>
#include <QTest>

#include "shell/TformAbout.h"
#include "shell/TformConfiguration.h"
#include "shell/TformDetails.h"

namespace {

// The mean lightness (0-255) of what a window shows.
double MeanLightness(QWidget &w)
{
    const QImage image = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += QColor(image.pixel(x, y)).lightness();
    return sum / std::max<qsizetype>(1, qsizetype(image.width()) * image.height());
}

class ThemeTest : public ShowTest {
protected:
    void SetUp() override
    {
        ShowTest::SetUp();
        window->resize(800, 560);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Every kind of window the program opens, as they stand now.
    std::vector<std::pair<const char *, double>> looks(const char *theme)
    {
        TformConfiguration configuration(window.get());
        TformAbout about(window.get());
        configuration.resize(500, 400);
        about.resize(420, 320);
        std::vector<std::pair<const char *, QWidget *>> windows = {{"main", window.get()},
                                                                   {"scenes", &scenes()},
                                                                   {"programs", &programs()},
                                                                   {"details", window->Details().Windows().front()},
                                                                   {"configuration", &configuration},
                                                                   {"about", &about}};
        QCoreApplication::processEvents(); // the change reaches open windows through events
        std::vector<std::pair<const char *, double>> out;
        const QString keep = qEnvironmentVariable("GLIMMERAX_SCREENS");
        for (auto &[name, w] : windows) {
            w->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w)) << name;
            out.emplace_back(name, MeanLightness(*w));
            if (!keep.isEmpty())
                w->grab().save(QString("%1/%2-%3.png").arg(keep, theme, name));
        }
        return out;
    }
};

} // namespace

TEST_F(ThemeTest, DarkTurnsEveryWindowDarkAndClassicBringsTheLookBack)
{
    window->Session().Document().OpenDesktop(QString(GX_BIN_DIR) + "/desktop/demo.gxd");
    ASSERT_FALSE(window->Desktop()->Modules().empty());
    window->Details().Open(window->Desktop()->Modules().front()); // a ticker: it has settings
    window->Session().Tick();
    ASSERT_EQ(window->Details().Windows().size(), 1u);
    QAction *dark = window->findChild<QAction *>("actionThemeDark");
    QAction *classic = window->findChild<QAction *>("actionThemeClassic");
    ASSERT_TRUE(dark && classic);
    EXPECT_TRUE(classic->isChecked()) << "a new installation has the classic look";

    for (const auto &[name, lightness] : looks("classic"))
        EXPECT_GT(lightness, 150) << name;
    dark->trigger();
    EXPECT_EQ(settings->Theme, 1);
    for (const auto &[name, lightness] : looks("dark"))
        EXPECT_LT(lightness, 90) << name << " stays bright";
    classic->trigger();
    EXPECT_EQ(settings->Theme, 0);
    for (const auto &[name, lightness] : looks("classic"))
        EXPECT_GT(lightness, 150) << name;
}
