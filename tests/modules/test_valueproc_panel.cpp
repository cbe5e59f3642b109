// Conversion and Chart settings panels, built by show in the window the host
// passes and freed by hide.
#if __has_include(<QApplication>)

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

#include "module_harness.h"
#include "panel_support.h"
#include "module_push.h"

using gxtest::Block;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

using gxtest::EnsureApplication;
using gxtest::OnlyGroupBox;

// The one child of type T in box, or null.
template <typename T>
T *Only(QGroupBox *box)
{
    const auto found = box->findChildren<T *>(Qt::FindDirectChildrenOnly);
    return found.size() == 1 ? found.front() : nullptr;
}

void ExpectSettingsBox(QGroupBox *box, const char *caption)
{
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), caption);
    EXPECT_EQ(box->geometry(), QRect(4, 4, 728, 176));
    EXPECT_TRUE(box->isVisibleTo(box->parentWidget()));
}

void ExpectLabel(QGroupBox *box, const char *text)
{
    QLabel *label = Only<QLabel>(box);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), text);
    EXPECT_EQ(label->pos(), QPoint(8, 20));
}

class ValueProcessingPanels : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    ModuleLibrary conversion_{"proc_remap"};
    ModuleLibrary chart_{"proc_graph"};
};

} // namespace

TEST_F(ValueProcessingPanels, ConversionPanelShowsTheTableAndUpdateTakesItOver)
{
    QWidget details;
    details.resize(738, 185);
    ModuleInstance m(conversion_);
    m.open("40,5=100_7=3_");
    conversion_.show(m.record, &details);

    QGroupBox *box = OnlyGroupBox(details);
    ExpectSettingsBox(box, "Conversion Settings");
    ASSERT_NE(box, nullptr);
    ExpectLabel(box, "Conversion specifications:");
    QPlainTextEdit *edit = Only<QPlainTextEdit>(box);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->geometry(), QRect(8, 40, 200, 130));
    EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(edit->toPlainText(), "5=100\n7=3");
    QPushButton *update = Only<QPushButton>(box);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->text(), "Update");
    EXPECT_EQ(update->pos(), QPoint(228, 40));
    EXPECT_EQ(update->width(), 80);

    // Editing alone changes nothing; Update rebuilds the table from the lines
    // that are not blank, a side that is not a number counting as 0.
    edit->setPlainText("  \n 3 = 40\nabc=7\n9\n\n\t12=x \n2=5");
    EXPECT_EQ(m.save(), "40,5=100_7=3_");
    update->click();
    EXPECT_EQ(m.save(), "40,3=40_0=7_9=0_12=0_2=5_") << "the default value has no control";
    TValueBlock b = Block(35);
    ASSERT_TRUE(m.action(1, 1, b));
    EXPECT_EQ(gxtest::PlainValue(b), 400);
    // An empty edit gives an empty table: everything becomes the default value.
    edit->clear();
    update->click();
    EXPECT_EQ(m.save(), "40,");

    conversion_.hide(m.record);
    EXPECT_EQ(OnlyGroupBox(details), nullptr);
    EXPECT_TRUE(details.findChildren<QWidget *>().isEmpty());
}

TEST_F(ValueProcessingPanels, ChartPanelSpinBoxSetsTheDelayAtOnce)
{
    QWidget details;
    ModuleInstance m(chart_);
    m.open("250");
    chart_.show(m.record, &details);

    QGroupBox *box = OnlyGroupBox(details);
    // The caption is the one Chart's panel has always carried.
    ExpectSettingsBox(box, "Pulse Settings");
    ASSERT_NE(box, nullptr);
    ExpectLabel(box, "Chart delay (ms):");
    QSpinBox *spin = Only<QSpinBox>(box);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->pos(), QPoint(8, 40));
    EXPECT_EQ(spin->minimum(), 0);
    EXPECT_EQ(spin->maximum(), 10000);
    EXPECT_EQ(spin->singleStep(), 10);
    EXPECT_EQ(spin->value(), 250);
    spin->stepUp();
    EXPECT_EQ(m.save(), "260");
    spin->setValue(20000);
    EXPECT_EQ(m.save(), "10000");

    chart_.hide(m.record);
    EXPECT_EQ(OnlyGroupBox(details), nullptr);
    chart_.show(m.record, &details); // shown again: from the current delay
    ASSERT_NE(OnlyGroupBox(details), nullptr);
    EXPECT_EQ(OnlyGroupBox(details)->findChild<QSpinBox *>()->value(), 10000);
    chart_.hide(m.record);
}

#endif
