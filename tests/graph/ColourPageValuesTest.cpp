// What the Colors and Graph Lines pages take from the program's state and give back: which
// objects they list, where their styles go, and whose custom colours are stored.
#include "graph/ColourPageValues.h"

#include "channels/ChanConf.h"
#include "shell/Profile.h"

#include <gtest/gtest.h>

namespace {

// Three different colours, so that the value found at the end tells whose copy was stored: Olive
// from the settings, Red from the Colors page, Teal from the Graph Lines page.
constexpr std::int32_t Red = RgbColour(255, 0, 0);
constexpr std::int32_t Teal = RgbColour(0, 128, 128);
constexpr std::int32_t Olive = RgbColour(128, 128, 0);

CustomColours Filled(std::int32_t colour)
{
    CustomColours colours;
    colours.fill(colour);
    return colours;
}

// Both pages copy the custom colours when the sheet opens; the Colors page applies first, so
// the Graph Lines page's copy wins when both were changed.
struct CustomCase
{
    const char* name;
    bool coloursPageChanged;
    bool linesPageChanged;
    std::int32_t stored; // every custom colour afterwards
    // Whether saving writes the custom colours, seen by the presence of CustCol0 in the profile.
    bool marked;
};

class CustomColourRule : public testing::TestWithParam<CustomCase>
{
};

// Runs the whole round: fill both pages from the same settings, edit the copies, apply them, then
// save into an empty profile. The settings show which copy won, and the profile shows which groups
// were marked as changed.
TEST_P(CustomColourRule, OnlyAChangedCopyIsStoredAndTheGraphLinesPageComesLast)
{
    const CustomCase& c = GetParam();
    ColourSettings settings;
    settings.GetCustomColours() = Filled(Olive);
    CChannelConfig config;
    ColourPageValues colours = FillColourPage(settings);
    GraphLinesValues lines = FillGraphLinesPage(config, settings, false);
    EXPECT_EQ(colours.customColours, Filled(Olive));
    EXPECT_EQ(lines.customColours, Filled(Olive));
    // Both copies get new colours in every case and only the flags differ. A case with a false
    // flag therefore proves that the flag decides, not a comparison of the contents.
    colours.customColours = Filled(Red);
    colours.customChanged = c.coloursPageChanged;
    lines.customColours = Filled(Teal);
    lines.customChanged = c.linesPageChanged;

    // The order is part of the rule. With both flags set, Red is stored first and Teal then
    // replaces it; the other way round Red would remain.
    ApplyColourPage(colours, settings);
    ApplyGraphLinesPage(lines, config, settings);

    EXPECT_EQ(settings.GetCustomColours(), Filled(c.stored));
    CProfile profile;
    settings.SaveColours(profile);
    EXPECT_EQ(profile.HasKey("Colors", "CustCol0"), c.marked);
    // Both pages write all their objects, so both groups are saved from now on.
    EXPECT_TRUE(profile.HasKey("Colors", "Color30"));
    EXPECT_TRUE(profile.HasKey("Colors", "LineWidth2"));
}

INSTANTIATE_TEST_SUITE_P(
    ColourPages, CustomColourRule,
    testing::Values(CustomCase{"NeitherPageChangedThem", false, false, Olive, false},
                    CustomCase{"OnlyTheColorsPage", true, false, Red, true},
                    CustomCase{"OnlyTheGraphLinesPage", false, true, Teal, true},
                    CustomCase{"BothPagesTheGraphLinesCopyIsStoredLast", true, true, Teal, true}),
    [](const testing::TestParamInfo<CustomCase>& info) { return info.param.name; });

TEST(ColourPages, TheColorsPageSetsEveryObject)
{
    ColourSettings settings;
    ColourPageValues values = FillColourPage(settings);
    for (int i = 0; i < ColourObjectCount; ++i)
        EXPECT_EQ(values.colours[std::size_t(i)], settings.GetColour(i)) << i;
    // Index 30 is the object that GraphCommentText names, so this also ties the position in the
    // page's array to the enumeration.
    values.colours[30] = Teal;
    ApplyColourPage(values, settings);
    EXPECT_EQ(settings.GetColour(ColourObject::GraphCommentText), Teal);
}

TEST(ColourPages, GraphLinesListTheChannelsThatAreOnThenTheGridLines)
{
    CChannelConfig config;
    // Only channels 2 and 7 are on. With five line kinds for each and three grid lines the page
    // lists 2 x 5 + 3 = 13 objects: 0 to 4 for channel 2, 5 to 9 for channel 7 and 10 to 12 for
    // the grid lines.
    config.SetChannelOn(2, true);
    config.SetChannelOn(7, true);
    config.SetLineStyle(7, 3, {Olive, 2, 1});
    ColourSettings settings;
    settings.SetGridLine(1, Red, 0, 3);

    GraphLinesValues values = FillGraphLinesPage(config, settings, true);
    EXPECT_TRUE(values.showDaylightSaving);
    ASSERT_EQ(values.objects.size(), 13u);
    for (int kind = 0; kind < LineStyleKinds; ++kind) {
        EXPECT_EQ(values.objects[std::size_t(kind)],
                  (LineObject{config.GetLineStyle(2, kind), true, 2, kind, 0}));
        EXPECT_EQ(values.objects[std::size_t(5 + kind)],
                  (LineObject{config.GetLineStyle(7, kind), true, 7, kind, 0}));
    }
    // Object 8 is 5 + 3, the style of kind 3 set for channel 7 above.
    EXPECT_EQ(values.objects[8].style, (LineStyle{Olive, 2, 1}));
    EXPECT_EQ(values.objects[11], (LineObject{{Red, 0, 3}, false, 0, 0, 1}));

    // Styles go back to their channel and grid line; a channel that is off keeps its styles.
    const LineStyle offBefore = config.GetLineStyle(3, 0);
    values.objects[6].style = {Teal, 4, 1};
    values.objects[12].style = {Olive, 3, 1};
    ApplyGraphLinesPage(values, config, settings);
    EXPECT_EQ(config.GetLineStyle(7, 1), (LineStyle{Teal, 4, 1}));
    EXPECT_EQ(config.GetLineStyle(7, 3), (LineStyle{Olive, 2, 1}));
    EXPECT_EQ(settings.GetGridLine(2), (LineStyle{Olive, 3, 1}));
    EXPECT_EQ(settings.GetGridLine(1), (LineStyle{Red, 0, 3}));
    // Channel 3 is off and has no object in the list, so applying the page has nothing to write
    // for it.
    EXPECT_EQ(config.GetLineStyle(3, 0), offBefore);
}

TEST(ColourPages, DefaultsComeFromTheDeviceTableOrTheScheme)
{
    // Row 0 keeps its initial colour and stands for a device row without one; only channel 1 has a
    // colour.
    std::vector<DeviceDefaultChannel> rows(2);
    rows[1].colour = Teal;
    struct Row
    {
        const char* name;
        LineObject object;
        LineStyle expected;
    };
    // The device colour applies to kind 0 only, so kind 3 of the same channel takes the scheme.
    // Channel 8 lies past the two rows and must not be looked up there. The grid line ignores the
    // Red style it has now and gets the default of its own index, 2.
    const Row table[] = {
        {"ARowWithoutColourGivesTheScheme", {{}, true, 0, 0, 0}, GetDefaultChannelLineStyle(0, 0)},
        {"TheRowsColourForTheCurve", {{}, true, 1, 0, 0}, {Teal, 0, 2}},
        {"LimitLinesKeepTheScheme", {{}, true, 1, 3, 0}, GetDefaultChannelLineStyle(1, 3)},
        {"AChannelBeyondTheTable", {{}, true, 8, 1, 0}, GetDefaultChannelLineStyle(8, 1)},
        {"AGridLine", {{Red, 0, 3}, false, 0, 0, 2}, ColourSettings::GetDefaultGridLine(2)},
    };
    for (const Row& row : table)
        EXPECT_EQ(DefaultLineObjectStyle(row.object, rows), row.expected) << row.name;
}

TEST(ColourPages, ALineStyleShowsTheFirstLineTypeWithItsPenAndWidth)
{
    struct Row
    {
        const char* name;
        LineStyle style;
        int type;
    };
    // Pen and width must both match: a dash of width 2 is not shown as the dash of width 1. Type 0
    // is also the answer when nothing matches, so it does not prove that the style is a thin solid
    // line.
    const Row table[] = {
        {"ThinSolid", {Red, 0, 1}, 0},         {"MediumSolid", {Red, 0, 2}, 1},
        {"WideSolid", {Red, 0, 3}, 2},         {"Dash", {Red, 1, 1}, 3},
        {"DashDotDot", {Red, 4, 1}, 6},        {"WideDashMatchesNone", {Red, 1, 2}, 0},
        {"OddPenMatchesNone", {Red, 9, 1}, 0},
    };
    for (const Row& row : table)
        EXPECT_EQ(MatchingLineType(row.style), row.type) << row.name;
}

} // namespace
