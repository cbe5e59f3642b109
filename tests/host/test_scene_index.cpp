// Scene recall against big scenes: entries are matched to modules through an
// index built once per scene (and again only after its entries changed), so a
// recall costs the modules plus the entries, not their product.
#include "show_fixture.h"

namespace {

class SceneIndexTest : public ShowTest {};

} // namespace

TEST_F(SceneIndexTest, ABigSceneIsIndexedOnceAndRecallsMatchTheFirstEntryOfAnId)
{
    std::vector<TModule *> probes;
    for (int k = 0; k < 200; ++k)
        probes.push_back(sceneProbe(QString("p%1").arg(k)));
    // 300,000 entries: most name no module on the desktop, and one id twice.
    TScene big;
    for (int k = 0; k < 300000; ++k) {
        big.ModuleIds << QString("ghost-%1").arg(k);
        big.ModuleTexts << QString("ghost%1").arg(k);
    }
    for (int k = 0; k < 200; k += 2) {
        big.ModuleIds << probes[k]->Id();
        big.ModuleTexts << QString("t%1").arg(k);
    }
    big.ModuleIds << probes[0]->Id();
    big.ModuleTexts << "second";
    std::vector<TScene> list;
    list.push_back(std::move(big));
    scenes().SetScenes(std::move(list));

    for (int round = 0; round < 20; ++round) {
        ClearProbeCalls();
        scenes().Select(0);
        scenes().Playback().RecallSelected();
        ASSERT_EQ(recalls().size(), 100) << "round " << round;
    }
    const TScene &scene = scenes().Scene(0);
    EXPECT_EQ(scene.IndexBuilds(), 1) << "the index is built once for the scene";
    EXPECT_EQ(recalls().first(), "p0=t0@0") << "the first entry of an id counts";
    EXPECT_TRUE(probes[2]->UsedForScene());
    EXPECT_FALSE(probes[1]->UsedForScene());

    // Changed entries are indexed anew.
    scenes().Scene(0).ModuleIds << probes[1]->Id();
    scenes().Scene(0).ModuleTexts << "now";
    ClearProbeCalls();
    scenes().Playback().RecallSelected();
    EXPECT_EQ(recalls().size(), 101);
    EXPECT_TRUE(recalls().contains("p1=now@0"));
    EXPECT_EQ(scenes().Scene(0).IndexBuilds(), 2);
}
