// Messages go to the installed dialogs only in an interactive run; otherwise to
// the sink, with the headless answers.
#include <gtest/gtest.h>

#include <QStringList>

#include "engine/TMessages.h"

namespace {

// Notes each call as a verb and caption, in call order, and gives answers that differ from the
// headless ones. A test can so tell both which route a message took and whose answer came back.
class TRecordingDialogs final : public TMessageDialogs {
public:
    void Show(const QString &caption, const QString &, TMessageIcon) override { seen << "show " + caption; }
    bool Confirm(const QString &caption, const QString &, bool defaultYes) override
    {
        seen << "confirm " + caption;
        return !defaultYes; // unlike the headless answer, so the test can tell
    }
    TSaveAnswer AskSave(const QString &caption, const QString &) override
    {
        seen << "ask " + caption;
        // Without dialogs the answer is Discard, so Cancel can only have come from here.
        return TSaveAnswer::Cancel;
    }
    QStringList seen;
};

} // namespace

TEST(Messages, DialogsAnswerOnlyWhenInstalledAndInteractive)
{
    QStringList sunk;
    TMessages::SetSink([&](const QString &caption, const QString &text) { sunk << caption + ": " + text; });
    TRecordingDialogs dialogs;
    struct Case {
        bool interactive;
        bool installed;
        // The expected result: true in the last row alone, where both conditions hold.
        bool dialogsAnswer;
    } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "interactive " << c.interactive << ", dialogs " << c.installed);
        dialogs.seen.clear();
        sunk.clear();
        TMessages::SetInteractive(c.interactive);
        TMessages::SetDialogs(c.installed ? &dialogs : nullptr);
        // Interactive() is more than the flag set above: in the second row the flag is true, but
        // with no dialogs installed it must still read false.
        EXPECT_EQ(TMessages::Interactive(), c.dialogsAnswer);
        TMessages::Show("Error", "It broke.", TMessageIcon::Error);
        const bool yes = TMessages::Confirm("Confirmation", "Delete?", true);
        const TSaveAnswer save = TMessages::AskSave("Confirmation", "Save changes to A?");
        if (c.dialogsAnswer) {
            EXPECT_EQ(dialogs.seen, (QStringList{"show Error", "confirm Confirmation", "ask Confirmation"}));
            EXPECT_TRUE(sunk.isEmpty());
            EXPECT_FALSE(yes);
            EXPECT_EQ(save, TSaveAnswer::Cancel);
        } else {
            EXPECT_TRUE(dialogs.seen.isEmpty());
            // Three calls leave two lines: Confirm adds the answer it took, "[Yes]" for the
            // default true, and AskSave leaves nothing in the sink.
            EXPECT_EQ(sunk, (QStringList{"Error: It broke.", "Confirmation: Delete? [Yes]"}));
            EXPECT_TRUE(yes);
            EXPECT_EQ(save, TSaveAnswer::Discard);
        }
    }
    // The dialogs and the list the sink writes to are locals of this test, while TMessages keeps
    // its settings between calls. They are detached here so that no later message reaches a
    // destroyed object.
    TMessages::SetDialogs(nullptr);
    TMessages::SetInteractive(false);
    TMessages::SetSink({});
}
