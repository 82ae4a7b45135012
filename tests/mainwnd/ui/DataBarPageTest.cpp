// The Current Data Bar page on the offscreen platform, driven through its control ids: how it
// is filled from the configuration, what its buttons do to the channel list, the 45-channel
// limit, and the values it gives back.
#include "mainwnd/ui/DataBarPage.h"

#include "shell/ui/DialogLayout.h"
#include "support/PageTesting.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using page_testing::ConfigWithChannels;

QListWidget* Available(QWidget* page)
{
    return Control<QListWidget>(page, 1314);
}
QListWidget* Visible(QWidget* page)
{
    return Control<QListWidget>(page, 1319);
}
// Asks for the button by its base class QAbstractButton, so one helper serves the push buttons and
// the radio buttons 1320 and 1322. Qt ignores a mouse click on a disabled button, so such a click
// leaves the page as it was instead of failing here.
void Click(QWidget* page, int id)
{
    QTest::mouseClick(Control<QAbstractButton>(page, id), Qt::LeftButton);
}
bool Enabled(QWidget* page, int id)
{
    return Control<QWidget>(page, id)->isEnabled();
}
QStringList Names(QListWidget* list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names << list->item(row)->text();
    return names;
}

// Builds the starting point of the parameterised cases. The channel numbers have a gap, so row 3
// of the offered list is channel 5; a page that mixed up rows and channel numbers would be caught.
std::unique_ptr<CChannelConfig> FourChannels()
{
    auto config = ConfigWithChannels(
        {{0, "Temperature"}, {1, "Humidity"}, {2, "Dew point"}, {5, "Pressure"}});
    // The bar runs against channel order on purpose: {1, 0} must come back as Humidity,
    // Temperature, which shows that the order of the bar is kept and not sorted.
    const int bar[] = {1, 0};
    config->SetDataBarChannels(2, bar);
    config->SetDataBarMode(1);
    return config;
}

struct PageCase
{
    const char* name;
    std::function<void(QWidget*)> act;
    std::vector<int> channels; // given back
    int mode;
    QStringList visible; // names shown afterwards
    int availableRow;    // selection of the offered list afterwards
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in a
// failure, not the raw bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.name;
}

class DataBarPageRun : public testing::TestWithParam<PageCase>
{
};

TEST_P(DataBarPageRun, GivesBackTheEditedList)
{
    const PageCase& c = GetParam();
    // Each case builds its own configuration, so no edit carries over into the next. It is
    // declared before the page and is therefore destroyed after it.
    const auto config = FourChannels();
    CDataBarPage page(*config);
    c.act(&page);
    // Values() gives channel numbers and the list widget gives names; checking both shows that the
    // two stay in step after an edit.
    const DataBarPageValues values = page.Values();
    EXPECT_EQ(values.channels, c.channels);
    EXPECT_EQ(values.mode, c.mode);
    EXPECT_EQ(Names(Visible(&page)), c.visible);
    EXPECT_EQ(Available(&page)->currentRow(), c.availableRow);
}

// Every case starts from channels {1, 0}, mode 1 and offered row 0, so an expected value that
// differs from these is the effect of the action. The last argument turns the case name into the
// test name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    DataBarPage, DataBarPageRun,
    testing::Values(PageCase{"FilledFromTheConfiguration",
                             [](QWidget*) {},
                             {1, 0},
                             1,
                             {"Humidity", "Temperature"},
                             0},
                    PageCase{"AppendAddsAtTheEndAndOffersTheNextChannel",
                             [](QWidget* p) {
                                 // Row 2 is channel 2, which goes behind {1, 0}; the offered
                                 // selection then steps from row 2 to row 3.
                                 Available(p)->setCurrentRow(2);
                                 Click(p, 1317);
                             },
                             {1, 0, 2},
                             1,
                             {"Humidity", "Temperature", "Dew point"},
                             3},
                    PageCase{"InsertPutsTheChannelBeforeTheSelectedOne",
                             [](QWidget* p) {
                                 // Offered row 3 is channel 5 and shown row 1 is channel 0, so {1,
                                 // 0} becomes {1, 5, 0}. Row 3 is the last offered row, so the
                                 // selection has no next row to step to and stays.
                                 Available(p)->setCurrentRow(3);
                                 Visible(p)->setCurrentRow(1);
                                 Click(p, 1313);
                             },
                             {1, 5, 0},
                             1,
                             {"Humidity", "Pressure", "Temperature"},
                             3},
                    PageCase{"AChannelAlreadyShownIsNotAddedAgain",
                             [](QWidget* p) {
                                 // Channel 0 is already in the bar. Neither button may add it, and
                                 // the offered selection stays at row 0 too.
                                 Available(p)->setCurrentRow(0);
                                 Click(p, 1317);
                                 Click(p, 1313);
                             },
                             {1, 0},
                             1,
                             {"Humidity", "Temperature"},
                             0},
                    PageCase{"SelectAllShowsEveryActiveChannel",
                             [](QWidget* p) { Click(p, 1316); },
                             {0, 1, 2, 5},
                             1,
                             {"Temperature", "Humidity", "Dew point", "Pressure"},
                             0},
                    PageCase{"DeleteRemovesTheSelectedChannel",
                             [](QWidget* p) {
                                 // Shown row 0 is Humidity, channel 1, so channel 0 is what
                                 // remains.
                                 Visible(p)->setCurrentRow(0);
                                 Click(p, 1318);
                             },
                             {0},
                             1,
                             {"Temperature"},
                             0},
                    PageCase{"DeleteAllAndAppendStartAFreshList",
                             [](QWidget* p) {
                                 Click(p, 1315);
                                 Available(p)->setCurrentRow(3);
                                 Click(p, 1317);
                             },
                             {5},
                             1,
                             {"Pressure"},
                             3},
                    PageCase{"TheWidthChoiceIsGivenBack",
                             [](QWidget* p) { Click(p, 1320); },
                             {1, 0},
                             0,
                             {"Humidity", "Temperature"},
                             0},
                    PageCase{"WideIsMode2",
                             [](QWidget* p) { Click(p, 1322); },
                             {1, 0},
                             2,
                             {"Humidity", "Temperature"},
                             0}),
    [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

TEST(DataBarPage, ButtonsFollowTheListsAndTheBarStopsAt45Channels)
{
    std::vector<std::pair<int, const char*>> channels;
    // Five channels more than the bar can take. They share one name, so the checks below go by
    // number, and here row and channel number are equal.
    for (int ch = 0; ch < 50; ++ch)
        channels.emplace_back(ch, "Channel");
    const auto config = ConfigWithChannels(channels);
    config->SetDataBarChannels(0, nullptr);
    CDataBarPage page(*config);
    // With an empty bar, insert has no position to use and the two delete buttons have nothing to
    // remove, while append and select all need no shown selection.
    EXPECT_FALSE(Enabled(&page, 1313)) << "no visible channel selected";
    EXPECT_TRUE(Enabled(&page, 1317));
    EXPECT_TRUE(Enabled(&page, 1316));
    EXPECT_FALSE(Enabled(&page, 1318));
    EXPECT_FALSE(Enabled(&page, 1315));

    Click(&page, 1316);
    // Select all fills the bar in channel order and stops when it is full: channels 0 to 44 go in,
    // 45 to 49 stay out.
    EXPECT_EQ(page.Values().channels.size(), 45u);
    EXPECT_EQ(page.Values().channels.back(), 44);
    // Channel 47 is not in the bar, so the adding buttons are disabled here because the bar is
    // full and not because the channel is a duplicate.
    Available(&page)->setCurrentRow(47);
    for (const int id : {1313, 1317, 1316})
        EXPECT_FALSE(Enabled(&page, id)) << id;
    EXPECT_TRUE(Enabled(&page, 1318));

    // Removing one channel frees one place, 45 to 44. Offered row 47 is still selected, so the
    // append below puts channel 47 at the end.
    Click(&page, 1318);
    EXPECT_EQ(page.Values().channels.size(), 44u);
    EXPECT_TRUE(Enabled(&page, 1317));
    Click(&page, 1317);
    EXPECT_EQ(page.Values().channels.back(), 47);
}

TEST(DataBarPage, Screenshot)
{
    const auto config = FourChannels();
    CDataBarPage page(*config);
    EXPECT_EQ(page.windowTitle(), "Current Data Bar");
    page_testing::SavePageScreenshot(page, 5021);
}

} // namespace
