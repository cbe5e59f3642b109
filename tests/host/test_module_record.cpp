// A module's id, title and place are kept in its record in the patch, which
// savers and painters read: moving or renaming the panel keeps it true, also
// while the panel is hidden (when Qt holds a move event back).
#include "host_fixture.h"

TEST_F(HostTest, IdTitleAndPlaceLiveInThePatchRecordAndFollowThePanel)
{
    TModule *m = desktop->AddModule(30, 40, false, "7", "test_sink.dll");
    const TPatchModule &r = desktop->Patch().Module(m->Slot());
    EXPECT_EQ(r.Id, "7");
    EXPECT_EQ(r.Title, m->DefaultName());
    EXPECT_EQ(QPoint(r.Left, r.Top), QPoint(40, 30));

    m->move(100, 120); // hidden: no move event yet
    EXPECT_EQ(QPoint(r.Left, r.Top), QPoint(100, 120));
    EXPECT_EQ(m->Place(), QPoint(100, 120));
    m->show();
    EXPECT_EQ(m->pos(), m->Place());

    m->Rename("Front wash");
    EXPECT_EQ(r.Title, "Front wash");
    m->Rename("");
    EXPECT_EQ(r.Title, m->DefaultName());
}
