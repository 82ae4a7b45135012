// The editing behind the format dialog without windows: rows of the axis lists, adding with
// its refusals, the three deletions, the flags and the panel count the view takes over.
#include "graph/AxisAssignment.h"

#include "support/ViewLayoutTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace view_layout_testing;

// Shared by the plain and the parameterized tests. It only supplies the channel set, which is
// handed to the CAxisAssignment that each test builds from its own layout.
class AxisAssignment : public testing::Test
{
protected:
    TestChannels test;
};

TEST_F(AxisAssignment, RowsListNewThenThePanelsFromTheTopDown)
{
    const CAxisAssignment a(MakeLayout({{{Temp1, Temp2}, {Hum1}}, {{Press1}, {}}}), test.channels);
    std::vector<std::tuple<int, int, bool>> rows;
    for (const AxisRow& r : a.Rows(LeftSide))
        rows.emplace_back(r.panel, r.position, r.first);
    // The new row comes first, with panel -1. Panel 1 stands above panel 0, so Press1 precedes the
    // two temperatures, and the last flag is true only at position 0 of an axis.
    const std::vector<std::tuple<int, int, bool>> expected{
        {-1, 0, false}, {1, 0, true}, {0, 0, true}, {0, 1, false}};
    EXPECT_EQ(rows, expected);
    // Hum1 plus the new row; the empty right list of panel 1 adds no row.
    EXPECT_EQ(a.Rows(RightSide).size(), 2u);
}

TEST_F(AxisAssignment, PanelsAboveTheCountAreEmpty)
{
    ViewLayout l = MakeLayout({{{Temp1}, {}}, {{Hum1}, {}}});
    // Lowering the count leaves Hum1 stored in panel 1. The two rows expected below are the new
    // row and Temp1, so the count decides and not the leftover channels.
    l.panelCount = 1;
    const CAxisAssignment a(l, test.channels);
    EXPECT_EQ(a.Rows(LeftSide).size(), 2u);
    EXPECT_EQ(PanelsOf(a.Result()), (Panels{{{Temp1}, {}}}));
}

// Adding channel `ch` at row `row` of the left list of the arrangement `before`.
struct AddCase
{
    const char* name;
    Panels before;
    // Row 0 is the new row and asks for a new axis; a higher row picks the axis that the row
    // belongs to.
    int row;
    std::int32_t ch;
    AddCheck check;
    Panels after; // the result's panels
    int shownAt;  // the row that shows the channel afterwards, -1 when refused
};

class Adding : public AxisAssignment, public testing::WithParamInterface<AddCase>
{
};

// Occupies the left side of each panel up to MaxPanels and leaves the right sides empty, so that a
// new left axis finds no panel. Temp10 + k relies on channels that can be counted on from Temp10.
Panels TenLeftAxes()
{
    Panels p;
    for (int k = 0; k < MaxPanels; ++k)
        p.push_back({{Temp10 + k}, {}});
    return p;
}

// One panel whose left axis already holds MaxAxisChannels channels, so that one more is refused
// for the number and not for its unit.
Panels FullAxis()
{
    List l;
    for (int k = 0; k < MaxAxisChannels; ++k)
        l.push_back(Temp10 + k);
    return {{l, {}}};
}

// In the first case panel 0 has a left axis and panel 1 has only a right one, so Hum1 lands on the
// left of panel 1. It is then shown at row 1, above Temp1 at row 2. Hum1 is already on the right
// of panel 0, which is no reason to refuse it: OnAxis concerns the target axis alone.
const AddCase kAddCases[] = {
    {"NewAxisOnTheFirstFreePanel",
     {{{Temp1}, {Hum1}}, {{}, {Press1}}},
     0,
     Hum1,
     AddCheck::Allowed,
     {{{Temp1}, {Hum1}}, {{Hum1}, {Press1}}},
     1},
    {"SameUnitAppended", {{{Temp1}, {}}}, 1, Temp2, AddCheck::Allowed, {{{Temp1, Temp2}, {}}}, 2},
    {"SameUserUnitText", {{{Ppm1}, {}}}, 1, Ppm2, AddCheck::Allowed, {{{Ppm1, Ppm2}, {}}}, 2},
    {"OtherUserUnitText", {{{Ppm1}, {}}}, 1, Ppb, AddCheck::OtherUnit, {{{Ppm1}, {}}}, -1},
    {"OtherQuantity", {{{Temp1}, {}}}, 1, Hum1, AddCheck::OtherUnit, {{{Temp1}, {}}}, -1},
    {"AlreadyOnTheAxis",
     {{{Temp1, Temp2}, {}}},
     1,
     Temp2,
     AddCheck::OnAxis,
     {{{Temp1, Temp2}, {}}},
     -1},
    {"ChannelSwitchedOff", {{{Temp1}, {}}}, 0, Off, AddCheck::NoChannel, {{{Temp1}, {}}}, -1},
    {"EleventhChannel", FullAxis(), 1, Temp1, AddCheck::AxisFull, FullAxis(), -1},
    {"EleventhPanel", TenLeftAxes(), 0, Temp1, AddCheck::NoFreePanel, TenLeftAxes(), -1},
};

TEST_P(Adding, ChecksThenAddsOrChangesNothing)
{
    const AddCase& c = GetParam();
    CAxisAssignment a(MakeLayout(c.before), test.channels);
    // The check has to come before Add, because after a successful Add the channel is on the axis
    // and the answer would differ.
    EXPECT_EQ(a.CheckAdd(LeftSide, c.row, c.ch), c.check);
    EXPECT_EQ(a.Add(LeftSide, c.row, c.ch), c.shownAt);
    EXPECT_EQ(PanelsOf(a.Result()), c.after);
}

// GoogleTest builds the test names from these, so the name of a new case must be unique and
// consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(AxisAssignment, Adding, testing::ValuesIn(kAddCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AxisAssignment, ANewAxisTakesTheChannelsScaleTypeAndNoLimitLines)
{
    ViewLayout l = MakeLayout({{{Temp1}, {}}, {{Hum1}, {}}});
    l.panelCount = 1; // panel 1's flags are left over from an earlier arrangement
    l.showUpperLimitLine[1][LeftSide][0] = 1;
    CAxisAssignment a(l, test.channels);
    // The left side of panel 0 is taken, so this axis goes to panel 1, where the old limit flag is
    // waiting. The right side of panel 0 is free and takes the next one.
    a.Add(LeftSide, 0, HumLog);
    a.Add(RightSide, 0, Temp1);
    const ViewLayout r = a.Result();
    EXPECT_EQ(r.logarithmic[1][LeftSide], 1);
    EXPECT_EQ(r.logarithmic[0][RightSide], 0);
    EXPECT_EQ(r.showUpperLimitLine[1][LeftSide][0], 0);
}

// A deletion at a row of the left list of panels 0, 1 and 2 (rows: 1 panel 2, 2 and 3
// panel 1, 4 panel 0).
struct DeleteCase
{
    const char* name;
    // A member pointer lets one test body run either deletion; a method used here must have this
    // signature.
    void (CAxisAssignment::*remove)(int side, int row);
    int row;
    Panels after;
};

class Deleting : public AxisAssignment, public testing::WithParamInterface<DeleteCase>
{
};

// Must stay above kDeleteCases, whose last row copies it: objects of one file are initialized in
// the order of their definition.
const Panels kThreePanels{{{Temp1}, {Hum1}}, {{Temp2, Temp10}, {}}, {{Ppm1}, {HumLog}}};

// Row 2 is Temp2, the first channel of panel 1. Deleting its axis brings Ppm1 down from panel 2,
// while HumLog stays on the right of panel 2. Deleting Ppm1 alone at row 1 empties the topmost
// left axis, so nothing has to move.
const DeleteCase kDeleteCases[] = {
    // The left axes above move down, the right ones stay.
    {"AxisOfPanel1",
     &CAxisAssignment::DeleteAxis,
     2,
     {{{Temp1}, {Hum1}}, {{Ppm1}, {}}, {{}, {HumLog}}}},
    {"LastChannelOfAnAxis",
     &CAxisAssignment::DeleteChannel,
     1,
     {{{Temp1}, {Hum1}}, {{Temp2, Temp10}, {}}, {{}, {HumLog}}}},
    {"ChannelOfTwo",
     &CAxisAssignment::DeleteChannel,
     3,
     {{{Temp1}, {Hum1}}, {{Temp2}, {}}, {{Ppm1}, {HumLog}}}},
    {"NewRowDeletesNothing", &CAxisAssignment::DeleteAxis, 0, kThreePanels},
};

TEST_P(Deleting, MovesWhatIsAbove)
{
    const DeleteCase& c = GetParam();
    CAxisAssignment a(MakeLayout(kThreePanels), test.channels);
    (a.*c.remove)(LeftSide, c.row);
    EXPECT_EQ(PanelsOf(a.Layout()), c.after);
}

INSTANTIATE_TEST_SUITE_P(AxisAssignment, Deleting, testing::ValuesIn(kDeleteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AxisAssignment, FlagsMoveWithTheirChannelsAndAxes)
{
    ViewLayout l = MakeLayout(kThreePanels);
    l.showLowerLimitLine[1][LeftSide][1] = 1;
    l.logarithmic[2][LeftSide] = 1;
    CAxisAssignment a(l, test.channels);
    // Temp10 slides from position 1 to position 0 and must bring its lower limit flag along. Row 2
    // then shows Temp10, so the next deletion still hits panel 1.
    a.DeleteChannel(LeftSide, 2); // first channel of panel 1
    EXPECT_EQ(a.Layout().showLowerLimitLine[1][LeftSide][0], 1);
    a.DeleteAxis(LeftSide, 2); // panel 1: panel 2's axis moves down
    EXPECT_EQ(a.Layout().logarithmic[1][LeftSide], 1);
    EXPECT_EQ(a.Layout().logarithmic[2][LeftSide], 0);
}

TEST_F(AxisAssignment, ResultCountsPanelsUpToTheFirstWithoutAxes)
{
    // A gap ends the count: Hum1 on panel 2 is not reached when panel 1 is empty. A right axis
    // alone is enough for a panel to count, and an arrangement without axes still has one panel.
    const struct
    {
        Panels panels;
        int count;
    } cases[] = {
        {{{{Temp1}, {}}, {{}, {}}, {{Hum1}, {}}}, 1},
        {{{{}, {Temp1}}, {{Hum1}, {}}}, 2},
        {{{{}, {}}}, 1},
    };
    for (const auto& c : cases) {
        CAxisAssignment a(MakeLayout(c.panels), test.channels);
        EXPECT_EQ(a.Result().panelCount, c.count);
    }
}

TEST_F(AxisAssignment, TogglesAndAllLimitsAndGrids)
{
    ViewLayout l = MakeLayout(kThreePanels);
    l.logarithmic[1][LeftSide] = 7; // any stored non-zero value is on
    CAxisAssignment a(l, test.channels);
    a.ToggleLogarithmic(LeftSide, 2);
    a.ToggleLogarithmic(LeftSide, 3); // not the first row of its axis: nothing
    a.ToggleUpperLimit(LeftSide, 3);
    // The right list has its own rows: 0 is the new row, 1 is HumLog on panel 2 and 2 is Hum1 on
    // panel 0.
    a.ToggleLowerLimit(RightSide, 1);
    a.SetGrid(2, false);
    ViewLayout r = a.Result();
    EXPECT_EQ(r.logarithmic[1][LeftSide], 0);
    EXPECT_EQ(r.showUpperLimitLine[1][LeftSide][1], 1);
    EXPECT_EQ(r.showLowerLimitLine[2][RightSide][0], 1);
    EXPECT_EQ(r.grid[2], 0);
    EXPECT_EQ(r.activePanel, l.activePanel);
    a.SetAllLimits(true);
    // Slots that hold no channel are set too, here position 9 of panel 9. The layout is read again
    // because r is a copy taken before the call.
    EXPECT_EQ(a.Layout().showLowerLimitLine[9][RightSide][9], 1);
    a.SetAllLimits(false);
    EXPECT_EQ(a.Layout().showUpperLimitLine[1][LeftSide][1], 0);
}

} // namespace
