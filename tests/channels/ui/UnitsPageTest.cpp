// The Units page on the offscreen platform, driven through its control ids: the channels and
// the units of each one's quantity, choices kept per channel, and applying them.
#include "channels/ui/UnitsPage.h"

#include "channels/ChanConf.h"
#include "shell/ui/DialogLayout.h"
#include "support/PageTesting.h"

#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QListWidget* Channels(QWidget* page)
{
    return Control<QListWidget>(page, 1388);
}
QListWidget* Units(QWidget* page)
{
    return Control<QListWidget>(page, 1389);
}
// Returns the texts in row order, so the comparisons check the order as well as the content.
QStringList Texts(QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

class UnitsPageTest : public testing::Test
{
protected:
    // The channel numbers 0, 4 and 7 have gaps on purpose of the checks: list rows run 0, 1, 2, so
    // taking a row for a channel number would be noticed.
    UnitsPageTest()
        : config(page_testing::ConfigWithChannels({{0, "Air"}, {4, "Wind"}, {7, "Count"}}))
    {
        const std::tuple<int, Quantity, UnitId> channels[] = {
            {0, Quantity::Temperature, UnitId::DegreeCelsius},
            {4, Quantity::Speed, UnitId(21)}, // m/s
            {7, Quantity::Number, UnitId(55)},
        };
        for (const auto& [ch, quantity, unit] : channels) {
            config->SetQuantity(ch, quantity);
            // The range is given in the base unit; the 100 is what later appears as 212 for Air in
            // °F.
            config->SetMeasuringRange(ch, -20, 100, 0.1);
            config->SetUnit(ch, unit);
        }
    }

    std::unique_ptr<CChannelConfig> config;
};

// Checks the opening state, then another channel, and last that mere looking leaves every
// channel's unit as configured.
TEST_F(UnitsPageTest, ListsTheUnitsOfEachChannelsQuantity)
{
    CUnitsDialogPage page(*config);
    EXPECT_EQ(page.windowTitle(), "Units");
    EXPECT_EQ(Texts(Channels(&page)), QStringList({"Air", "Wind", "Count"}));
    EXPECT_EQ(Channels(&page)->currentRow(), 0);
    EXPECT_EQ(Texts(Units(&page)), QStringList({"Degree Celsius [°C]", "Degree Fahrenheit [°F]",
                                                "Kelvin [K]", "Degree Rankine [°R]"}));
    // The channel's present unit is preselected, here Celsius in the first row.
    EXPECT_EQ(Units(&page)->currentRow(), 0);

    // Changing the row refills the unit list for Wind, whose quantity is speed, and must select
    // that channel's own unit.
    Channels(&page)->setCurrentRow(1);
    EXPECT_EQ(Units(&page)->count(), 7);
    EXPECT_EQ(Units(&page)->currentItem()->text(), "Meter per Second [m/s]");
    EXPECT_EQ(Units(&page)->item(3)->text(), "Beaufort [Bft]");
    EXPECT_EQ(
        page.Values().units,
        (std::vector<UnitChoice>{{0, UnitId::DegreeCelsius}, {4, UnitId(21)}, {7, UnitId(55)}}))
        << "showing a channel's units chooses nothing";
}

// Chooses units for two channels, returns to the first, and applies the result twice to tell a
// real change from none.
TEST_F(UnitsPageTest, ChoicesStayWithTheirChannelAndAreApplied)
{
    CUnitsDialogPage page(*config);
    page.show();
    Units(&page)->setCurrentRow(1); // °F
    // Leaving Air must keep its choice, as the unit list is about to be refilled for Wind.
    Channels(&page)->setCurrentRow(1);
    // One row up from unit 21 gives unit 20. A key press covers the choice by keyboard, the other
    // one is set by row.
    QTest::keyClick(Units(&page), Qt::Key_Up); // m/s to km/h
    Channels(&page)->setCurrentRow(0);
    EXPECT_EQ(Units(&page)->currentItem()->text(), "Degree Fahrenheit [°F]");

    // The choices are collected from the page, and the configuration gets them only through
    // ApplyUnits.
    const UnitsPageValues values = page.Values();
    EXPECT_EQ(values.units, (std::vector<UnitChoice>{
                                {0, UnitId::DegreeFahrenheit}, {4, UnitId(20)}, {7, UnitId(55)}}));
    EXPECT_TRUE(ApplyUnits(*config, values));
    EXPECT_EQ(config->GetUnit(0), UnitId::DegreeFahrenheit);
    EXPECT_EQ(config->GetUnitSymbol(0), "°F");
    // The unit changes the display only: 100 °C is now shown as 100 * 1.8 + 32 = 212.
    EXPECT_DOUBLE_EQ(config->GetDisplayMax(0), 212.0);
    EXPECT_EQ(config->GetUnit(4), UnitId(20));
    EXPECT_EQ(config->GetUnitSymbol(4), "km/h");
    EXPECT_FALSE(ApplyUnits(*config, values)) << "nothing left to change";
}

// With no row selected in either list, the page must still open, return no choices and report no
// change when these are applied.
TEST_F(UnitsPageTest, WithoutSwitchedOnChannelsThereIsNothingToChoose)
{
    const auto none = page_testing::ConfigWithChannels({});
    CUnitsDialogPage page(*none);
    EXPECT_EQ(Units(&page)->count(), 0);
    EXPECT_TRUE(page.Values().units.empty());
    EXPECT_FALSE(ApplyUnits(*none, page.Values()));
}

TEST_F(UnitsPageTest, Screenshot)
{
    CUnitsDialogPage page(*config);
    page_testing::SavePageScreenshot(page, 5043);
}

} // namespace
