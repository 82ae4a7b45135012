// The recording view's decisions without windows: which axis a channel from the data bar goes
// to, when panels come, go and merge, how a stored arrangement is restored, the view's
// geometry and the ranges of the value axes. The channels are those of a real configuration.
#include "graph/ViewArrangement.h"

#include "recording/LittleEndian.h"
#include "support/ViewLayoutTesting.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace view_layout_testing;

using Kind = ViewStep::Kind;

// Reduces each step to its kind and panel so that a whole expected sequence can be written as a
// literal. The axis updates and the target of a move are left out here; tests that depend on them
// look into the steps themselves.
std::vector<std::pair<Kind, int>> StepsOf(const ViewChanges& changes)
{
    std::vector<std::pair<Kind, int>> steps;
    for (const ViewStep& s : changes.steps)
        steps.emplace_back(s.kind, s.panel);
    return steps;
}

class ViewArrangement : public testing::Test
{
protected:
    // gtest builds a new fixture object for each test, so a change to these channels in one test
    // does not reach the next.
    TestChannels test;
    const IViewChannels& channels = test.channels;
};

// Holds the assumptions the later cases build on. If the shared test configuration changes and
// this test fails, look here first, because the expected panels below depend on which channels
// share a unit.
TEST_F(ViewArrangement, TheTestChannelsHaveTheirUnits)
{
    EXPECT_TRUE(channels.IsChannelOn(Temp10 + 9));
    EXPECT_FALSE(channels.IsChannelOn(Off));
    EXPECT_EQ(channels.GetUnitSymbol(Ppm1), "ppm");
    EXPECT_EQ(channels.GetUnitSymbol(Temp1), channels.GetUnitSymbol(Temp2));
    EXPECT_NE(channels.GetUnitSymbol(Temp1), channels.GetUnitSymbol(Hum1));
    EXPECT_EQ(channels.GetUnitSymbol(Hum1), channels.GetUnitSymbol(HumLog));
    // HumLog has the unit of Hum1 but a logarithmic scale. It can therefore share an axis with
    // Hum1, since the unit decides that and not the scale.
    EXPECT_TRUE(channels.GetLogScale(HumLog));
}

// --- adding and removing channels from the data bar ---

struct ToggleCase
{
    const char* name;
    // Panels are listed from the bottom up, each as its left and then its right list. Index 1 is
    // thus the panel above index 0.
    Panels before;
    std::int32_t channel;
    Panels after;
    // The order counts: panel numbers in a step refer to the panels as they stand after the steps
    // before it.
    std::vector<std::pair<Kind, int>> steps;
    bool beep;
};
// gtest finds this overload by argument-dependent lookup and prints the name in failure messages
// instead of a dump of the object's bytes.
void PrintTo(const ToggleCase& c, std::ostream* os)
{
    *os << c.name;
}

class Toggle : public ViewArrangement, public testing::WithParamInterface<ToggleCase>
{
};

// ToggleChannel works both ways: a channel that is on an axis is taken off, any other is added. It
// edits the layout in place and returns the steps that bring the panels into line with it, so both
// results are checked against the same case.
TEST_P(Toggle, PutsTheChannelWhereItBelongs)
{
    const ToggleCase& c = GetParam();
    ViewLayout layout = MakeLayout(c.before);
    const ViewChanges changes = CViewArrangement(layout, channels).ToggleChannel(c.channel);
    EXPECT_EQ(PanelsOf(layout), c.after);
    EXPECT_EQ(StepsOf(changes), c.steps);
    EXPECT_EQ(changes.beep, c.beep);
    // The automatic zoom of the whole view is tied to the number of panels. Opening a second panel
    // or merging two into one asks for it, while a channel that only joins or leaves an axis does
    // not.
    EXPECT_EQ(changes.zoomAllAuto, c.before.size() != c.after.size());
}

// One axis at its limit of ten channels. Temp1 has the same unit but is not in the list, so adding
// it must find another place.
const List TenTemperatures = {Temp10,     Temp10 + 1, Temp10 + 2, Temp10 + 3, Temp10 + 4,
                              Temp10 + 5, Temp10 + 6, Temp10 + 7, Temp10 + 8, Temp10 + 9};
// Full here means that both sides of each panel are taken by other units, not that the axes hold
// ten channels. Temp1 finds neither an axis of its unit nor a free side, and the panel limit
// forbids a new one.
const Panels TenFullPanels(10, Panel{{Hum1}, {Press1}});
const auto Assign = Kind::AssignAxes;
const auto Add = Kind::AddPanel;
const auto Move = Kind::MoveAxis;
const auto Remove = Kind::RemovePanel;

// In TwoSingleAxisPanelsMerge, removing Temp1 leaves Hum1 alone in panel 0. Press1 moves from
// panel 1 to the free right side, panel 1 is removed and Ppm1 slides down into its place. In
// EveryLeftAxisLosesTheChannelFromTheTopDown, panel 1 is assigned before panel 0; then Temp2 moves
// to the left of Hum1. In ALeftAxisGoesBeforeRightAxes, Temp1 leaves only the left axis of panel 1
// and stays on the right of panel 0. Nothing merges there, because panel 0 still has both axes.
INSTANTIATE_TEST_SUITE_P(
    DataBar, Toggle,
    testing::Values(
        ToggleCase{"IntoTheEmptyView", {{}}, Temp1, {{{Temp1}, {}}}, {{Assign, 0}}, false},
        ToggleCase{"AFullAxisOfTheUnitLeavesTheEmptySide",
                   {{TenTemperatures, {}}},
                   Temp1,
                   {{TenTemperatures, {Temp1}}},
                   {{Assign, 0}},
                   false},
        ToggleCase{"TemperatureBesideHumidityGoesRight",
                   {{{Hum1}, {}}},
                   Temp1,
                   {{{Hum1}, {Temp1}}},
                   {{Assign, 0}},
                   false},
        ToggleCase{"ThirdQuantityOpensAPanelAbove",
                   {{{Hum1}, {Temp1}}},
                   Press1,
                   {{{Hum1}, {Temp1}}, {{Press1}, {}}},
                   {{Add, 1}, {Assign, 1}},
                   false},
        ToggleCase{"SameUnitJoinsTheAxis",
                   {{{Temp1}, {Hum1}}},
                   Temp2,
                   {{{Temp1, Temp2}, {Hum1}}},
                   {{Assign, 0}},
                   false},
        ToggleCase{"SameUnitOnTheRightJoinsIt",
                   {{{Hum1}, {Temp1}}},
                   Temp2,
                   {{{Hum1}, {Temp1, Temp2}}},
                   {{Assign, 0}},
                   false},
        ToggleCase{"PanelsAreSearchedFromTheBottomUp",
                   {{{Hum1}, {Press1}}, {{Temp1}, {}}},
                   Temp2,
                   {{{Hum1}, {Press1}}, {{Temp1, Temp2}, {}}},
                   {{Assign, 1}},
                   false},
        ToggleCase{"AFullAxisOfTheUnitOpensAPanel",
                   {{TenTemperatures, {Hum1}}},
                   Temp1,
                   {{TenTemperatures, {Hum1}}, {{Temp1}, {}}},
                   {{Add, 1}, {Assign, 1}},
                   false},
        ToggleCase{"UserDefinedUnitsMatchByTheirText",
                   {{{Ppm1}, {Hum1}}},
                   Ppm2,
                   {{{Ppm1, Ppm2}, {Hum1}}},
                   {{Assign, 0}},
                   false},
        ToggleCase{"AnotherUserDefinedTextIsAnotherUnit",
                   {{{Ppm1}, {}}},
                   Ppb,
                   {{{Ppm1}, {Ppb}}},
                   {{Assign, 0}},
                   false},
        ToggleCase{"TenPanelsRefuseAnEleventh", TenFullPanels, Temp1, TenFullPanels, {}, true},
        ToggleCase{"AnUndefinedChannelDoesNothing", {{{Hum1}, {}}}, Off, {{{Hum1}, {}}}, {}, false},
        ToggleCase{"RemovingTheOnlyChannelOfTheUpperPanelRemovesIt",
                   {{{Hum1}, {Temp1}}, {{Press1}, {}}},
                   Press1,
                   {{{Hum1}, {Temp1}}},
                   {{Assign, 1}, {Remove, 1}},
                   false},
        ToggleCase{"RemovingTheLastChannelOfTheOnlyPanelKeepsIt",
                   {{{Hum1}, {}}},
                   Hum1,
                   {{}},
                   {{Assign, 0}},
                   false},
        ToggleCase{"RightAxisLosesTheChannel",
                   {{{Hum1}, {Temp1, Temp2}}},
                   Temp1,
                   {{{Hum1}, {Temp2}}},
                   {{Assign, 0}},
                   false},
        ToggleCase{"TwoSingleAxisPanelsMerge",
                   {{{Hum1}, {Temp1}}, {{Press1}, {}}, {{Ppm1}, {}}},
                   Temp1,
                   {{{Hum1}, {Press1}}, {{Ppm1}, {}}},
                   {{Assign, 0}, {Move, 1}, {Remove, 1}},
                   false},
        ToggleCase{"EveryLeftAxisLosesTheChannelFromTheTopDown",
                   {{{Temp1}, {Hum1}}, {{Temp1, Temp2}, {}}},
                   Temp1,
                   {{{Temp2}, {Hum1}}},
                   {{Assign, 1}, {Assign, 0}, {Move, 1}, {Remove, 1}},
                   false},
        ToggleCase{"ALeftAxisGoesBeforeRightAxes",
                   {{{Hum1}, {Temp1}}, {{Temp1}, {Press1}}},
                   Temp1,
                   {{{Hum1}, {Temp1}}, {{}, {Press1}}},
                   {{Assign, 1}},
                   false}),
    [](const testing::TestParamInfo<ToggleCase>& info) { return info.param.name; });

TEST_F(ViewArrangement, AMergedAxisTakesItsFlagsScaleAndSavedRangeToTheFreeSide)
{
    ViewLayout layout = MakeLayout({{{Hum1}, {Temp1}}, {{}, {Press1, Ppm1}}, {{Temp2}, {}}});
    // Ppm1 stays in the array behind the count. The merge has to go by the count, or a channel
    // that is not shown would appear on the moved axis.
    layout.channelCount[1][1] = 1; // Press1 alone
    layout.showUpperLimitLine[1][1][0] = 1;
    layout.logarithmic[1][1] = 1;
    layout.savedLow[1][1] = 900;
    layout.savedHigh[1][1] = 1000;
    // Taking Temp1 away frees the right side of panel 0. Panel 1 has only a right axis, so the two
    // fit into one panel, and the panel with Temp2 drops from index 2 to 1.
    const ViewChanges changes = CViewArrangement(layout, channels).ToggleChannel(Temp1);
    // Panel 0 keeps Hum1 on the left; Press1 of panel 1 comes to its right side.
    EXPECT_EQ(PanelsOf(layout), (Panels{{{Hum1}, {Press1}}, {{Temp2}, {}}}));
    EXPECT_EQ(layout.showUpperLimitLine[0][1][0], 1);
    EXPECT_EQ(layout.logarithmic[0][1], 1);
    EXPECT_EQ(layout.savedLow[0][1], 900);
    EXPECT_EQ(layout.savedHigh[0][1], 1000);
    // The panel that moved down took its own data along; the top place is empty again.
    EXPECT_EQ(layout.savedLow[2][0], NoSavedValue);
    EXPECT_EQ(layout.channelCount[2][0], 0);
    // ASSERT ends the test here if the count is wrong, before the second step is read by index.
    ASSERT_EQ(StepsOf(changes).size(), 3u);
    const ViewStep& move = changes.steps[1];
    EXPECT_EQ(move.kind, Kind::MoveAxis);
    // The source panel carries its number from before the removal. Whoever carries out the steps
    // must therefore move the axis first and remove panel 1 afterwards, as the order of the steps
    // has it.
    EXPECT_EQ(move.panel, 1);
    EXPECT_EQ(move.fromSide, RightSide);
    EXPECT_EQ(move.toPanel, 0);
    EXPECT_EQ(move.toSide, RightSide);
    EXPECT_TRUE(move.logarithmic);
    // The step carries the configured range of Press1, not the saved 900 to 1000. The saved values
    // travel in the layout only.
    EXPECT_EQ(move.range.min, channels.GetDisplayMin(Press1));
    EXPECT_EQ(move.range.max, channels.GetDisplayMax(Press1));
    EXPECT_TRUE(changes.compacted);
    EXPECT_EQ(layout.activePanel, 0);
}

TEST_F(ViewArrangement, LimitLinesStayWithTheirChannelsWhenOneIsRemoved)
{
    // Limit line flags are stored by position on the axis and not by channel number, so removing a
    // channel has to shift the flags behind it together with the channels.
    ViewLayout layout = MakeLayout({{{Temp1, Temp2, Temp10}, {}}});
    const std::int32_t upper[] = {0, 1, 0};
    const std::int32_t lower[] = {1, 0, 1};
    std::copy(std::begin(upper), std::end(upper), layout.showUpperLimitLine[0][0]);
    std::copy(std::begin(lower), std::end(lower), layout.showLowerLimitLine[0][0]);
    // Temp1 leaves position 0. The upper flags 0, 1, 0 become 1, 0, 0 and the lower flags 1, 0, 1
    // become 0, 1, 0: Temp2 and Temp10 keep theirs, and the position freed at the end is cleared.
    CViewArrangement(layout, channels).ToggleChannel(Temp1);
    EXPECT_EQ(PanelsOf(layout), (Panels{{{Temp2, Temp10}, {}}}));
    EXPECT_EQ(List(layout.showUpperLimitLine[0][0], layout.showUpperLimitLine[0][0] + 3),
              (List{1, 0, 0}));
    EXPECT_EQ(List(layout.showLowerLimitLine[0][0], layout.showLowerLimitLine[0][0] + 3),
              (List{0, 1, 0}));
    // The channel added next starts without limit lines.
    layout.showLowerLimitLine[0][0][2] = 1;
    // Temp1 returns behind Temp2 and Temp10, at position 2, where a flag has just been planted.
    // Without clearing, the new channel would take over a limit line nobody switched on for it.
    CViewArrangement(layout, channels).ToggleChannel(Temp1);
    EXPECT_EQ(layout.showLowerLimitLine[0][0][2], 0);
}

TEST_F(ViewArrangement, AChannelAddedAsNewAxisGetsItsScaleAndAutoZoom)
{
    ViewLayout layout = MakeLayout({{{Temp1}, {}}});
    // The scale and the flag are preset to the opposite of what is expected, so the checks below
    // pass only if the toggle really writes them.
    layout.logarithmic[0][1] = 0;
    layout.showUpperLimitLine[0][1][0] = 1;
    const ViewChanges changes = CViewArrangement(layout, channels).ToggleChannel(HumLog);
    ASSERT_EQ(changes.steps.size(), 1u);
    // The right side was empty, so HumLog makes a new axis there. A new axis needs everything set:
    // range, scale, zoom and scroll bar.
    const AxisUpdate& right = changes.steps[0].axes[RightSide];
    EXPECT_EQ(right.change, AxisListChange::New);
    EXPECT_TRUE(right.setRange);
    EXPECT_EQ(right.range.max, channels.GetDisplayMax(HumLog));
    EXPECT_TRUE(right.setLogarithmic);
    EXPECT_TRUE(right.logarithmic);
    EXPECT_TRUE(right.zoomAuto);
    EXPECT_TRUE(right.refreshScrollBar);
    EXPECT_EQ(layout.logarithmic[0][1], 1);
    EXPECT_EQ(layout.showUpperLimitLine[0][1][0], 0);
    // The step covers both sides of the panel, but the left one is marked unchanged and asks for
    // nothing. Temperature curves keep their zoom when a channel is added on the other side.
    const AxisUpdate& left = changes.steps[0].axes[LeftSide];
    EXPECT_EQ(left.change, AxisListChange::Unchanged);
    EXPECT_FALSE(left.setRange || left.zoomAuto || left.refreshScrollBar);
}

// --- assigning lists ---

struct AssignCase
{
    const char* name;
    List before;
    // Passed separately from the list so that negative and too large counts can be tried. A
    // positive count must not exceed the length of the list, because only a raw pointer goes along
    // with it.
    int count; // of `list`
    List list;
    // Whether a new axis also gets its scale set again. It makes no difference to an axis that
    // keeps one of its channels.
    bool reset;
    List stored;
    AxisListChange change;
};
void PrintTo(const AssignCase& c, std::ostream* os)
{
    *os << c.name;
}

class AssignLists : public ViewArrangement, public testing::WithParamInterface<AssignCase>
{
};

TEST_P(AssignLists, CleansComparesAndStoresTheList)
{
    const AssignCase& c = GetParam();
    // The right side holds Hum1 before and after the call, so each case varies the left side alone
    // and the right must come out as unchanged.
    ViewLayout layout = MakeLayout({{c.before, {Hum1}}});
    // The temporary list with Hum1 lives until the end of this full expression. Its pointer is
    // valid during the call and not after it, so the step must hold its own channel numbers.
    const ViewStep step =
        CViewArrangement(layout, channels)
            .SetPanelAxes(0, c.count, 1, c.list.data(), List{Hum1}.data(), c.reset);
    EXPECT_EQ(PanelsOf(layout), (Panels{{c.stored, {Hum1}}}));
    const AxisUpdate& u = step.axes[LeftSide];
    EXPECT_EQ(u.change, c.change);
    // The update holds a fixed number of places; only the first `count` of them are compared, as
    // the rest carry no meaning.
    EXPECT_EQ(List(u.channels.begin(), u.channels.begin() + u.count), c.stored);
    // A range follows from the channels on the axis, so it is set whenever the set of channels
    // differs and is not empty. The scale belongs to the axis as a whole and is set only on a new
    // one.
    const bool assigned = c.change == AxisListChange::New || c.change == AxisListChange::Changed;
    EXPECT_EQ(u.setRange, assigned);
    EXPECT_EQ(u.zoomAuto, assigned);
    EXPECT_EQ(u.setLogarithmic, c.change == AxisListChange::New && c.reset);
    // An axis that has become empty also needs its scroll bar refreshed, although there is no
    // range left to set and nothing to zoom.
    EXPECT_EQ(u.refreshScrollBar, c.change != AxisListChange::Unchanged);
    EXPECT_EQ(step.axes[RightSide].change, AxisListChange::Unchanged);
}

// Two channels more than an axis holds, all of one unit, so that the limit of ten alone shortens
// the list and not the check of units.
List Twelve()
{
    List l = TenTemperatures;
    l.push_back(Temp1);
    l.push_back(Temp2);
    return l;
}

// Channels are compared as a set, yet the new order is stored: Temp2, Temp1 replaces Temp1, Temp2
// and still counts as unchanged. Undefined channels are dropped before the unit is chosen. From
// Off, Hum1, Temp1, HumLog the first is skipped, Hum1 gives the unit, Temp1 does not match it and
// HumLog does, which leaves Hum1 and HumLog. A count of 12 is cut to ten, so Temp1 and Temp2 at
// the end of the long list are lost.
INSTANTIATE_TEST_SUITE_P(
    SetPanelAxes, AssignLists,
    testing::Values(
        AssignCase{"NothingLeftIsEmpty", {Temp1}, 0, {}, true, {}, AxisListChange::Empty},
        AssignCase{"NegativeCountIsEmpty", {Temp1}, -4, {Temp1}, true, {}, AxisListChange::Empty},
        AssignCase{"SameChannelsInAnotherOrderAreUnchanged",
                   {Temp1, Temp2},
                   2,
                   {Temp2, Temp1},
                   true,
                   {Temp2, Temp1},
                   AxisListChange::Unchanged},
        AssignCase{"NoneOfThemBeforeIsNew",
                   {Temp1},
                   2,
                   {Hum1, HumLog},
                   true,
                   {Hum1, HumLog},
                   AxisListChange::New},
        AssignCase{"NewWithoutReset", {}, 1, {Hum1}, false, {Hum1}, AxisListChange::New},
        AssignCase{"SomeOfThemBeforeIsChanged",
                   {Temp1},
                   2,
                   {Temp1, Temp2},
                   true,
                   {Temp1, Temp2},
                   AxisListChange::Changed},
        AssignCase{
            "FewerIsChanged", {Temp1, Temp2}, 1, {Temp2}, true, {Temp2}, AxisListChange::Changed},
        AssignCase{"UndefinedChannelsAreDropped",
                   {},
                   5,
                   {Off, Temp1, 100, -3, Temp2},
                   true,
                   {Temp1, Temp2},
                   AxisListChange::New},
        AssignCase{"TheFirstDefinedChannelGivesTheUnit",
                   {},
                   4,
                   {Off, Hum1, Temp1, HumLog},
                   true,
                   {Hum1, HumLog},
                   AxisListChange::New},
        AssignCase{"CountAboveTenIsClipped",
                   {},
                   12,
                   Twelve(),
                   true,
                   TenTemperatures,
                   AxisListChange::New}),
    [](const testing::TestParamInfo<AssignCase>& info) { return info.param.name; });

TEST_F(ViewArrangement, LimitLinesLeaveWithDroppedChannelsAndResetOnlyWhenNew)
{
    ViewLayout layout = MakeLayout({{{Temp1}, {}}});
    // The flags belong to the positions of the list about to be passed, including those of
    // channels that will be dropped.
    const std::int32_t flags[] = {1, 0, 1, 1};
    std::copy(std::begin(flags), std::end(flags), layout.showUpperLimitLine[0][0]);
    const List changed = {Temp1, Off, Temp2, Hum1}; // Hum1: another unit
    CViewArrangement arrangement(layout, channels);
    // Temp1 was there before, so the axis is changed and not new, and flags survive. Off and Hum1
    // leave with theirs; Temp2 moves from position 2 to 1 and brings its 1 along, which gives 1,
    // 1, 0, 0. The right side has a count of zero, so its null pointer is not read.
    arrangement.SetPanelAxes(0, 4, 0, changed.data(), nullptr, true);
    EXPECT_EQ(List(layout.showUpperLimitLine[0][0], layout.showUpperLimitLine[0][0] + 4),
              (List{1, 1, 0, 0}));
    const List fresh = {Temp10, Temp10 + 1};
    layout.logarithmic[0][0] = 1;
    // Neither channel was on the axis before, so it counts as new. The reset clears both the flags
    // left from the call above and the logarithmic scale.
    arrangement.SetPanelAxes(0, 2, 0, fresh.data(), nullptr, true);
    EXPECT_EQ(List(layout.showUpperLimitLine[0][0], layout.showUpperLimitLine[0][0] + 2),
              (List{0, 0}));
    EXPECT_EQ(layout.logarithmic[0][0], 0);
}

TEST_F(ViewArrangement, AnInvalidPanelChangesNothing)
{
    ViewLayout layout = MakeLayout({{{Temp1}, {}}});
    const List list = {Hum1};
    // The layout has one panel, so the valid index is 0. The values tried lie below it, just past
    // the panel count and past the size of the arrays.
    for (const int panel : {-1, 1, 10}) {
        const ViewStep step = CViewArrangement(layout, channels)
                                  .SetPanelAxes(panel, 1, 1, list.data(), list.data(), true);
        // An unchanged step lets a caller apply the result without first asking whether the panel
        // existed.
        EXPECT_EQ(step.axes[0].change, AxisListChange::Unchanged);
        EXPECT_EQ(PanelsOf(layout), (Panels{{{Temp1}, {}}}));
    }
}

// --- restoring ---

TEST_F(ViewArrangement, RestoringDropsUndefinedChannelsAndTheirEmptyPanels)
{
    // The second panel holds nothing but an undefined channel. It empties during the restore and
    // the panel with Press1 moves from index 2 to 1, taking its saved zoom along.
    ViewLayout layout = MakeLayout({{{Temp1, Off}, {Hum1}}, {{Off}, {}}, {{Press1}, {}}});
    layout.activePanel = 2;
    layout.logarithmic[0][1] = 1;
    layout.savedLow[0][0] = -5;
    layout.savedHigh[0][0] = 35;
    layout.savedLow[1][0] = 950; // Press1's axis, moving down with its panel
    layout.savedLow[2][0] = 950;
    layout.savedHigh[2][0] = 1050;
    // Starts as true so that the check below proves that Restore itself writes false.
    bool applyPlacement = true;
    const ViewChanges changes =
        CViewArrangement(layout, channels).Restore(QSize(800, 600), applyPlacement);
    EXPECT_FALSE(applyPlacement);
    EXPECT_EQ(PanelsOf(layout), (Panels{{{Temp1}, {Hum1}}, {{Press1}, {}}}));
    // Index 2 no longer exists once two panels are left, so the first panel becomes the active
    // one.
    EXPECT_EQ(layout.activePanel, 0);
    // The empty panel is dropped before steps are made. No window was ever opened for it, so there
    // is an assignment for each remaining panel and no removal.
    EXPECT_EQ(StepsOf(changes), (std::vector<std::pair<Kind, int>>{{Assign, 0}, {Assign, 1}}));
    const AxisUpdate& left = changes.steps[0].axes[LeftSide];
    // Restored axes are reported as new although the layout already lists their channels, because
    // the panels that show them still have to get range and scale.
    EXPECT_EQ(left.change, AxisListChange::New);
    // The saved zoom comes in addition to the automatic one: `zoomToRange` tells that `zoom` holds
    // valid limits, here -5 to 35.
    EXPECT_TRUE(left.setRange && left.zoomAuto && left.zoomToRange);
    EXPECT_EQ(left.zoom.low, -5);
    EXPECT_EQ(left.zoom.high, 35);
    EXPECT_TRUE(left.setLogarithmic);
    EXPECT_FALSE(left.logarithmic);
    EXPECT_TRUE(changes.steps[0].axes[RightSide].logarithmic);
    EXPECT_EQ(changes.steps[1].axes[LeftSide].zoom.high, 1050);
    // This side has no channels and no saved limits, so there is no range to zoom to.
    EXPECT_FALSE(changes.steps[1].axes[RightSide].zoomToRange);
}

std::vector<QByteArray> HostileBlocks()
{
    std::vector<QByteArray> blocks;
    // Each fill repeats one byte through counts, indices and doubles alike. With 0xff every 32-bit
    // word reads as -1 and every double as NaN; with 0x7f the words become 2139062143, far beyond
    // any array.
    for (const char fill : {'\xff', '\x7f', '\x01', '\x63'})
        blocks.emplace_back(CLayoutBlock::BlockSize, fill);
    // Ten panels, and counts and channel numbers from -1 to 11: full, empty and overfull axes
    // of defined and undefined channels.
    QByteArray mixed(CLayoutBlock::BlockSize, '\0');
    // The first layout begins 8 bytes into the block. As 7 and 13 have no common factor, thirteen
    // words in a row take each value from -1 to 11 once: the first four give -1, 6, 0 and 7.
    for (int word = 0; word < ViewLayout::Size / 4; ++word)
        le::PutI32(mixed.data() + 8 + 4 * word, (word * 7) % 13 - 1);
    // The first word is the panel count, which the pattern would make -1 and reading would turn
    // into a single panel. Ten keeps all panels in play.
    le::PutI32(mixed.data() + 8, 10);
    blocks.push_back(mixed);
    return blocks;
}

TEST_F(ViewArrangement, HostileLayoutBytesRestoreToDefinedChannelsOnly)
{
    for (const QByteArray& bytes : HostileBlocks()) {
        CLayoutBlock block;
        block.Assign(bytes.constData());
        // Set after Assign, so that layout 1 counts as stored whatever the filled bytes say.
        block.SetCount(1);
        ViewLayout layout;
        ASSERT_TRUE(GetLayout(block, 1, layout));
        bool applyPlacement = false;
        CViewArrangement(layout, channels).Restore(QSize(640, 480), applyPlacement);
        // The panel count bounds the walk over the panels below, hence ASSERT: with a wrong count
        // the loop must not run.
        ASSERT_GE(layout.panelCount, 1);
        ASSERT_LE(layout.panelCount, MaxPanels);
        for (const Panel& p : PanelsOf(layout)) {
            for (const List* l : {&p.left, &p.right}) {
                for (const std::int32_t ch : *l)
                    EXPECT_TRUE(channels.IsChannelOn(ch)) << ch;
            }
        }
        // A restored layout must also stand further editing, so a channel is toggled on whatever
        // panels came out of the bytes.
        CViewArrangement(layout, channels).ToggleChannel(Temp1);
        EXPECT_LE(layout.panelCount, MaxPanels);
    }
}

struct PlacementCase
{
    const char* name;
    // Serves only as a holder of four edges. A QRect built from two points gives back the same
    // right and bottom, even when they lie left of or above the first point.
    QRect saved; // left, top, right, bottom as stored
    QRect restored;
};
void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class Placement : public testing::TestWithParam<PlacementCase>
{
};

TEST_P(Placement, TheSavedRectangleIsPulledIntoTheClient)
{
    const PlacementCase& c = GetParam();
    FramePlacement p;
    p.left = c.saved.left();
    p.top = c.saved.top();
    p.right = c.saved.right();
    p.bottom = c.saved.bottom();
    // The placement is corrected in place, and true means that it may be applied to the frame.
    EXPECT_TRUE(CViewArrangement::ClampPlacement(p, QSize(800, 600)));
    EXPECT_EQ(QRect(QPoint(p.left, p.top), QPoint(p.right, p.bottom)), c.restored);
}

// A left or top edge outside the client becomes 0; a right or bottom edge outside it becomes three
// quarters of the client size, 600 of 800 and 450 of 600. Each edge is judged by itself: with 100,
// 50, 1000, 580 only the right edge changes. An edge exactly at 800 or 600 still counts as inside.
INSTANTIATE_TEST_SUITE_P(
    Restore, Placement,
    testing::Values(
        PlacementCase{"InsideStays", QRect(QPoint(10, 20), QPoint(300, 200)),
                      QRect(QPoint(10, 20), QPoint(300, 200))},
        PlacementCase{"BeyondTheClientIsPulledBack", QRect(QPoint(900, 700), QPoint(1200, 900)),
                      QRect(QPoint(0, 0), QPoint(600, 450))},
        PlacementCase{"RightEdgeBeyondKeepsTheLeft", QRect(QPoint(100, 50), QPoint(1000, 580)),
                      QRect(QPoint(100, 50), QPoint(600, 580))},
        PlacementCase{"NegativeLeftAndTopBecomeZero", QRect(QPoint(-50, -10), QPoint(300, 200)),
                      QRect(QPoint(0, 0), QPoint(300, 200))},
        PlacementCase{"NegativeRightAndBottom", QRect(QPoint(10, 10), QPoint(-5, -1)),
                      QRect(QPoint(10, 10), QPoint(600, 450))},
        PlacementCase{"EdgesOnTheClientBorderStay", QRect(QPoint(0, 0), QPoint(800, 600)),
                      QRect(QPoint(0, 0), QPoint(800, 600))}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST(PlacementNotSaved, IsNotApplied)
{
    // A default placement carries the mark for "not saved" in its right edge. It must be
    // recognised before the edges are corrected, or the mark would be taken for a negative edge
    // and turned into a real position.
    FramePlacement p;
    EXPECT_FALSE(CViewArrangement::ClampPlacement(p, QSize(800, 600)));
    EXPECT_EQ(p.right, NoPlacement);
}

// --- configuration changes ---

TEST_F(ViewArrangement, AConfigurationChangeSetsEveryAxisRangeAndAutoZooms)
{
    ViewLayout layout = MakeLayout({{{Temp1, Temp2}, {}}, {{Hum1}, {Press1}}});
    const ViewChanges changes = CViewArrangement(layout, channels).ReassignAllPanels();
    ASSERT_EQ(changes.steps.size(), 2u);
    // The minimum comes from Temp2, the second channel, which shows that the range is taken over
    // the whole axis and not from its first channel.
    EXPECT_EQ(changes.steps[0].axes[LeftSide].range.min, channels.GetDisplayMin(Temp2));
    EXPECT_EQ(changes.steps[0].axes[LeftSide].range.resolution,
              channels.GetDisplayResolution(Temp1));
    for (const ViewStep& s : changes.steps) {
        // The right side of panel 0 is empty and must not be given both a range and a zoom; the
        // three sides with channels must get both.
        for (const AxisUpdate& u : s.axes)
            EXPECT_EQ(u.setRange && u.zoomAuto, u.count > 0);
    }
}

TEST_F(ViewArrangement, RemovedChannelsLeaveTheListsAndThePanelsAreCompacted)
{
    ViewLayout layout = MakeLayout({{{Temp1}, {Hum1}}, {{Press1}, {}}, {{Ppm1}, {}}});
    // A second configuration stands for the changed one. The layout still lists Hum1 and Press1,
    // which are switched off here.
    TestChannels fewer;
    fewer.config.SetChannelOn(Hum1, false);
    fewer.config.SetChannelOn(Press1, false);
    // All three panels are assigned first. Panel 1 is then empty and removed, so Ppm1 slides from
    // index 2 to 1. Now panels 0 and 1 have one axis each, and Ppm1 moves to the free side of
    // panel 0. The last two steps therefore say 1 for a panel that started as 2.
    const ViewChanges changes = CViewArrangement(layout, fewer.channels).DropRemovedChannels();
    EXPECT_EQ(PanelsOf(layout), (Panels{{{Temp1}, {Ppm1}}}));
    EXPECT_EQ(StepsOf(changes),
              (std::vector<std::pair<Kind, int>>{
                  {Assign, 0}, {Assign, 1}, {Assign, 2}, {Remove, 1}, {Move, 1}, {Remove, 1}}));
    EXPECT_EQ(changes.steps[0].axes[RightSide].change, AxisListChange::Empty);
    EXPECT_TRUE(changes.compacted);
    EXPECT_TRUE(changes.zoomAllAuto);
}

// --- file documents ---

TEST_F(ViewArrangement, AFileDocumentFindsTheDataBarChannelByName)
{
    CChannelConfig global;
    // The data bar belongs to the global configuration, whose channel numbers need not match those
    // of the file. Number 40 there carries the name of the file's channel Press1, so only a search
    // by name can find it.
    global.SetChannelName(40, QStringLiteral("Channel %1").arg(Press1));
    global.SetChannelName(41, QStringLiteral("Nowhere"));
    const int bar[] = {40, 41};
    global.SetDataBarChannels(2, bar);
    ViewLayout layout = MakeLayout({{}});
    CViewArrangement arrangement(layout, channels);
    EXPECT_FALSE(arrangement.ToggleDataBarChannel(global, 0, true).beep);
    EXPECT_EQ(PanelsOf(layout), (Panels{{{Press1}, {}}}));
    // The slot is valid, but the file has no channel called "Nowhere". The user hears a beep and
    // the layout stays as it is.
    EXPECT_TRUE(arrangement.ToggleDataBarChannel(global, 1, true).beep);
    // The bar has slots 0 and 1. Numbers outside them name no channel at all, so they are ignored
    // without a beep, unlike a name that cannot be found.
    for (const int slot : {-1, 2, 45}) {
        const ViewChanges none = arrangement.ToggleDataBarChannel(global, slot, true);
        EXPECT_TRUE(none.steps.empty() && !none.beep) << slot;
    }
    EXPECT_EQ(PanelsOf(layout), (Panels{{{Press1}, {}}}));
}

// --- geometry ---

struct GeometryCase
{
    const char* name;
    QSize client;
    int panelCount;
    std::vector<int> heights; // bottom panel first
    // In the same order as the heights, so the values fall from the bottom panel to the top one,
    // which starts at 0.
    std::vector<int> tops;
};
void PrintTo(const GeometryCase& c, std::ostream* os)
{
    *os << c.name;
}

class Geometry : public testing::TestWithParam<GeometryCase>
{
};

TEST_P(Geometry, StacksThePanelsAboveTheTimeBar)
{
    const GeometryCase& c = GetParam();
    const ViewGeometry g = LayOutView(c.client, 16, 18, c.panelCount);
    // The loop indexes the expected heights and tops by the panel count, so a mismatch has to end
    // the test here.
    ASSERT_EQ(g.panelCount, int(c.heights.size()));
    for (int i = 0; i < g.panelCount; ++i) {
        const PanelGeometry& p = g.panels[std::size_t(i)];
        const int w = c.client.width();
        // The scroll bars take 18 on each side. A client 20 wide would leave -16 for the panel, so
        // the width stops at zero.
        EXPECT_EQ(p.window, QRect(18, c.tops[i], std::max(0, w - 36), c.heights[i])) << i;
        EXPECT_EQ(p.leftScrollBar, QRect(0, c.tops[i], 18, c.heights[i])) << i;
        EXPECT_EQ(p.rightScrollBar, QRect(w - 18, c.tops[i], 18, c.heights[i])) << i;
    }
}

// The time bar takes 20 from the client height. Of 600 that leaves 580: the two upper panels get
// 179 each and the bottom panel the remaining 222, as it also holds the time scale. With 301 and
// two panels, 281 splits into 119 and 162. A count above ten falls back to one panel. At a height
// of 30 only 10 are left, which all go to the bottom panel.
INSTANTIATE_TEST_SUITE_P(
    LayOutView, Geometry,
    testing::Values(GeometryCase{"ThreePanelsIn600", {800, 600}, 3, {222, 179, 179}, {358, 179, 0}},
                    GeometryCase{"OnePanelHoldsTheTimeScale", {800, 600}, 1, {580}, {0}},
                    GeometryCase{"ElevenPanelsCountAsOne", {800, 600}, 11, {580}, {0}},
                    GeometryCase{
                        "RemainderGoesToTheBottomPanel", {400, 301}, 2, {162, 119}, {119, 0}},
                    GeometryCase{"TooSmallGivesEmptyPanels", {20, 30}, 2, {10, 0}, {0, 0}}),
    [](const testing::TestParamInfo<GeometryCase>& info) { return info.param.name; });

TEST(ViewGeometry, TimeBarAndPrintPlot)
{
    const ViewGeometry g = LayOutView({800, 600}, 16, 18, 3);
    // The arguments are position and size: the bar starts beside the left scroll bar, is 800 - 36
    // = 764 wide and begins at 600 - 20 = 580.
    EXPECT_EQ(g.timeScrollBar, QRect(18, 580, 764, 20));
    // Built from two corners, which QRect counts as inside. The area is thus 764 by 580, as large
    // as all the panels together.
    EXPECT_EQ(g.printPlot, QRect(QPoint(0, 0), QPoint(763, 579)));
}

// --- ranges ---

TEST_F(ViewArrangement, TheConfiguredRangeSpansTheAxisChannels)
{
    const List temps = {Temp1, Temp2};
    const AxisRange r = ConfiguredRange(channels, temps);
    EXPECT_EQ(r.max, channels.GetDisplayMax(Temp1));
    EXPECT_EQ(r.min, channels.GetDisplayMin(Temp2));
    EXPECT_EQ(r.resolution, channels.GetDisplayResolution(Temp1));
    // Makes sure that the two channels really differ in their minimum; otherwise the check of
    // `r.min` could not tell which of them was used.
    EXPECT_LT(r.min, channels.GetDisplayMin(Temp1));
    // An axis without channels gets 0 to 100 in steps of 1, so there is always a range with a
    // width above zero.
    const AxisRange none = ConfiguredRange(channels, {});
    EXPECT_EQ(none.min, 0);
    EXPECT_EQ(none.max, 100);
    EXPECT_EQ(none.resolution, 1);
}

struct AutoCase
{
    const char* name;
    // One entry for each curve on the axis, as its smallest and largest value.
    std::vector<DataExtremes> data;
    double low, high;
};
void PrintTo(const AutoCase& c, std::ostream* os)
{
    *os << c.name;
}

class Auto : public testing::TestWithParam<AutoCase>
{
};

TEST_P(Auto, SpansTheDataInsideTheConfiguredRange)
{
    const AutoCase& c = GetParam();
    const ValueSpan s = AutoRange(AxisRange{-20, 60, 0.5}, c.data);
    // Compared with a small tolerance, since centres such as 12.1 have no exact binary form.
    EXPECT_DOUBLE_EQ(s.low, c.low);
    EXPECT_DOUBLE_EQ(s.high, c.high);
}

// The configured range is -20 to 60 with a resolution of 0.5. Data from 12 to 12.2 is narrower
// than one step, so the span becomes its middle, 12.1, plus and minus 0.5. Flat data at -20 would
// reach down to -20.5 and is shifted to -20 to -19; at 60 it is shifted the other way. For data
// from 80 to 90 the upper end is cut to 60, below the lower end, so the span is 80 plus one step.
INSTANTIATE_TEST_SUITE_P(
    AutoRange, Auto,
    testing::Values(AutoCase{"SmallestMinimumToLargestMaximum", {{10, 20}, {5, 15}}, 5, 20},
                    AutoCase{"ClippedToTheConfiguredRange", {{-30, 70}}, -20, 60},
                    // A flat curve lies in the middle of its axis, one
                    // resolution step either side, not on the bottom edge.
                    AutoCase{"FlatDataLiesInTheMiddle", {{12, 12}}, 11.5, 12.5},
                    AutoCase{"NarrowerThanAResolutionLiesInTheMiddle", {{12, 12.2}}, 11.6, 12.6},
                    AutoCase{"FlatAtTheRangeMinimumStaysInTheRange", {{-20, -20}}, -20, -19},
                    AutoCase{"FlatAtTheRangeMaximumStaysInTheRange", {{60, 60}}, 59, 60},
                    AutoCase{"NoDataGivesTheConfiguredMinimum", {}, -20, -19.5},
                    AutoCase{"DataAboveTheRangeStartsAtIt", {{80, 90}}, 80, 80.5}),
    [](const testing::TestParamInfo<AutoCase>& info) { return info.param.name; });

} // namespace
