// The stored view layout: every field at its offset in a document's layout block, the defaults
// of a view that has none, and stored bytes that would index outside the arrays.
#include "graph/ViewLayout.h"

#include "recording/LittleEndian.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Comparing the written bytes covers all stored fields at once, the doubles bit by bit. The buffer
// is not filled with zeros, so a place that Write leaves out cannot pass for a written 0.
QByteArray Bytes(const ViewLayout& layout)
{
    QByteArray bytes(ViewLayout::Size, '\x55');
    layout.Write(bytes.data());
    return bytes;
}

// A layout with a distinct value in every field.
ViewLayout Distinct()
{
    ViewLayout l;
    l.panelCount = 3;
    l.activePanel = 2;
    for (int p = 0; p < MaxPanels; ++p) {
        for (int s = 0; s < 2; ++s) {
            // Stays within 0 to 10. A larger count would be clipped on reading, and the round trip
            // would no longer give back the same bytes.
            l.channelCount[p][s] = (p + s) % 11;
            for (int i = 0; i < MaxAxisChannels; ++i) {
                l.channel[p][s][i] = (p * 20 + s * 10 + i) % 100;
                l.showUpperLimitLine[p][s][i] = (p + i) % 2;
                l.showLowerLimitLine[p][s][i] = (s + i) % 2;
            }
            l.logarithmic[p][s] = (p + s + 1) % 2;
            // These values and the ones below are exact in binary, so they can be compared with ==
            // after being stored and read.
            l.savedLow[p][s] = -1.5 * (p * 2 + s);
            l.savedHigh[p][s] = 1000.25 + p * 2 + s;
        }
    }
    l.grid[0] = 0;
    l.grid[1] = 1;
    l.grid[2] = 0;
    l.savedStart = 123456;
    l.savedEnd = 654321;
    l.followEnd = 0;
    l.placement = {44, 2, 3, -1, -2, -3, -4, 10, 20, 300, 400};
    return l;
}

TEST(ViewLayoutRecord, EveryFieldLiesAtItsOffsetInTheLayoutBlock)
{
    CLayoutBlock block;
    block.SetCount(3);
    const ViewLayout written = Distinct();
    // Layouts are numbered from 1 here, while Layout() counts from 0; number 3 is therefore looked
    // up at index 2 below.
    PutLayout(block, 3, written);
    const char* b = block.Layout(2);
    EXPECT_EQ(le::GetI32(b + 0), 3);
    EXPECT_EQ(le::GetI32(b + 4), 2);
    EXPECT_EQ(le::GetI32(b + 8 + 4 * (2 * 4 + 1)), written.channelCount[4][1]);
    // Arrays are stored with the panel as the slowest index, then the side, then the place on the
    // axis. Panel 3, right side, place 6 is element (3 * 2 + 1) * 10 + 6 = 76, at byte 88 + 304 =
    // 392.
    EXPECT_EQ(le::GetI32(b + 88 + 4 * ((3 * 2 + 1) * 10 + 6)), written.channel[3][1][6]);
    EXPECT_EQ(le::GetI32(b + 888 + 4 * ((1 * 2 + 0) * 10 + 2)), 1);  // upper[1][0][2]
    EXPECT_EQ(le::GetI32(b + 1688 + 4 * ((1 * 2 + 1) * 10 + 1)), 0); // lower[1][1][1]
    EXPECT_EQ(le::GetI32(b + 2488 + 4 * (9 * 2 + 1)), written.logarithmic[9][1]);
    EXPECT_EQ(le::GetI32(b + 2568), 0);
    EXPECT_EQ(le::GetI32(b + 2572), 1);
    // Four bytes after the three grid words. They bring the doubles that follow to 2584, a
    // multiple of 8.
    EXPECT_EQ(le::GetI32(b + 2580), 0); // reserved
    EXPECT_EQ(le::GetF64(b + 2584 + 8 * (5 * 2 + 1)), written.savedLow[5][1]);
    EXPECT_EQ(le::GetF64(b + 2744 + 8 * (7 * 2 + 0)), written.savedHigh[7][0]);
    EXPECT_EQ(le::GetI32(b + 2904), 123456);
    EXPECT_EQ(le::GetI32(b + 2908), 654321);
    EXPECT_EQ(le::GetI32(b + 2912), 0);
    const std::int32_t placement[11] = {44, 2, 3, -1, -2, -3, -4, 10, 20, 300, 400};
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(le::GetI32(b + 2916 + 4 * k), placement[k]) << "placement word " << k;
    // Only layout 3 was written.
    EXPECT_EQ(QByteArray(block.Layout(1), ViewLayout::Size), QByteArray(ViewLayout::Size, '\0'));

    ViewLayout read;
    EXPECT_TRUE(GetLayout(block, 3, read));
    EXPECT_EQ(Bytes(read), Bytes(written));
}

TEST(ViewLayoutRecord, ReservedBytesAreIgnoredOnReading)
{
    QByteArray bytes = Bytes(Distinct());
    le::PutI32(bytes.data() + 2580, 0x12345678);
    ViewLayout read;
    read.Read(bytes.constData());
    EXPECT_EQ(Bytes(read), Bytes(Distinct()));
}

TEST(ViewLayoutRecord, AViewWithoutAStoredLayoutGetsTheDefaults)
{
    CLayoutBlock block;
    block.SetCount(2);
    // With two layouts in the block the valid numbers are 1 and 2; these lie on both sides of
    // them.
    for (const int n : {0, 3, 9, -1}) {
        // Starts with other values in its fields, so the check passes only if a failed GetLayout
        // fills in the defaults instead of leaving the layout untouched.
        ViewLayout layout = Distinct();
        EXPECT_FALSE(GetLayout(block, n, layout)) << n;
        EXPECT_EQ(Bytes(layout), Bytes(ViewLayout())) << n;
    }
    const QByteArray d = Bytes(ViewLayout());
    const char* b = d.constData();
    EXPECT_EQ(le::GetI32(b + 0), 1);
    EXPECT_EQ(le::GetI32(b + 4), 0);
    EXPECT_EQ(le::GetI32(b + 8), 0);
    EXPECT_EQ(le::GetI32(b + 88), -1);
    // The last of the 200 channel numbers, at 88 + 4 * 199. Together with the first one it shows
    // that the unused places hold -1, which is no channel.
    EXPECT_EQ(le::GetI32(b + 884), -1);
    EXPECT_EQ(le::GetI32(b + 888), 0);
    EXPECT_EQ(le::GetI32(b + 2568), 1);
    EXPECT_EQ(le::GetI32(b + 2576), 1);
    // The largest finite double marks a range that was never saved. The first low and the last
    // high value are checked.
    EXPECT_EQ(le::GetF64(b + 2584), 1.7976931348623157e308);
    EXPECT_EQ(le::GetF64(b + 2896), 1.7976931348623157e308);
    EXPECT_EQ(le::GetI32(b + 2904), 0);
    EXPECT_EQ(le::GetI32(b + 2912), 1);
    EXPECT_EQ(le::GetI32(b + 2916), 44);
    EXPECT_EQ(le::GetI32(b + 2920), 0);
    EXPECT_EQ(le::GetI32(b + 2924), 1);
    for (int at = 2928; at < 2960; at += 4)
        EXPECT_EQ(le::GetI32(b + at), INT32_MIN) << at;
}

struct HostileCase
{
    const char* name;
    // Byte offset of the one 32-bit word that is overwritten with `value`; the other fields keep
    // valid contents.
    int offset;
    std::int32_t value;
    int panelCount;
    int activePanel;
    int channelCount00; // left axis of panel 0
    int channelCount91; // right axis of panel 9
};
void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostileLayout : public testing::TestWithParam<HostileCase>
{
};

TEST_P(HostileLayout, IsBroughtIntoRange)
{
    const HostileCase& c = GetParam();
    ViewLayout stored;
    stored.panelCount = 2;
    stored.activePanel = 1;
    stored.channelCount[0][0] = 4;
    // Panel 9 lies beyond the panel count of 2. Its count must be limited all the same, because a
    // panel added later could bring it into use.
    stored.channelCount[9][1] = 4;
    QByteArray bytes = Bytes(stored);
    le::PutI32(bytes.data() + c.offset, c.value);
    ViewLayout read;
    read.Read(bytes.constData());
    EXPECT_EQ(read.panelCount, c.panelCount);
    EXPECT_EQ(read.activePanel, c.activePanel);
    EXPECT_EQ(read.channelCount[0][0], c.channelCount00);
    EXPECT_EQ(read.channelCount[9][1], c.channelCount91);
}

// An impossible panel count becomes 1 instead of being cut to ten, and the active panel 1 then no
// longer exists and becomes 0. Channel counts are cut to the nearest limit: 12 gives 10 and -3
// gives 0. The offset 8 + 4 * 19 is the last of the twenty counts, the right axis of panel 9.
INSTANTIATE_TEST_SUITE_P(
    Read, HostileLayout,
    testing::Values(HostileCase{"PanelCountAboveTenGivesOne", 0, 11, 1, 0, 4, 4},
                    HostileCase{"PanelCountZeroGivesOne", 0, 0, 1, 0, 4, 4},
                    HostileCase{"NegativePanelCountGivesOne", 0, -7, 1, 0, 4, 4},
                    HostileCase{"TenPanelsStay", 0, 10, 10, 1, 4, 4},
                    HostileCase{"ActivePanelBeyondCountGivesZero", 4, 2, 2, 0, 4, 4},
                    HostileCase{"NegativeActivePanelGivesZero", 4, -1, 2, 0, 4, 4},
                    HostileCase{"ChannelCountAboveTenIsClipped", 8, 12, 2, 1, 10, 4},
                    HostileCase{"NegativeChannelCountIsClipped", 8 + 4 * 19, -3, 2, 1, 4, 0}),
    [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

} // namespace
