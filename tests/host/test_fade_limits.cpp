// Fade times at and beyond their limits: the Program Manager's and the Scene
// Manager's fade time boxes hold 0..32767 ms, whatever a program file, a scene
// or a module asks for, and the recalls hand the modules what the box holds.
#include "show_fixture.h"

#include "show/ProgramFiles.h"

namespace {

class FadeLimitsTest : public ShowTest {};

TEST_F(FadeLimitsTest, ProgramSceneAndModuleFadeTimesAreHeldWithinTheBoxes)
{
    const QString id = sceneProbe("a")->Id();
    const QString desktopFile = saveAs();
    const struct {
        int asked;
        int held;
    } cases[] = {{32767, 32767}, {40000, 32767}, {-5, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        const QString held = QString::number(c.held);
        THostRequests::Instance().Reset();
        // Program and scene both stored with the asked fade time.
        writeText(ProgramFiles::ProgramFileName(desktopFile, 0),
                  QString("P|%1\r\nS|%1|-1\r\n%2|x\r\n\r\n").arg(c.asked).arg(id));
        ClearProbeCalls();
        window->Session().Document().OpenDesktop(desktopFile);
        EXPECT_EQ(programs().FadeTime(), c.held);
        EXPECT_EQ(recalls(), QStringList{"a=x@" + held}) << "the first scene fades with the program's time";

        ASSERT_EQ(scenes().Count(), 1);
        EXPECT_EQ(scenes().Scene(0).FadeTime, c.asked) << "the scene keeps what its file says";
        ClearProbeCalls();
        scenes().Playback().RecallSelected();
        EXPECT_EQ(scenes().FadeTime(), c.held);
        EXPECT_EQ(recalls(), QStringList{"a=x@" + held}) << "a recall with the scene's own time";

        // A module asks for the fade time of the next recall.
        place("test_src1.dll", QString("f,,,fade:%1").arg(c.asked));
        window->Session().Tick();
        ASSERT_EQ(THostRequests::Instance().FadeTimeOverride, c.asked);
        scenes().SetFadeTime(1);
        ClearProbeCalls();
        scenes().Playback().NextScene();
        EXPECT_EQ(scenes().FadeTime(), c.held);
        EXPECT_EQ(recalls(), QStringList{"a=x@" + held}) << "a recall with the module's time";
    }
}

} // namespace
