// The current data bar drawn on the offscreen platform: tile layouts by bar height, value
// colours by limit state, the relay lamp, and the symbol buttons with their tooltips.
#include "mainwnd/ui/CurDataBar.h"
#include "channels/ChanConf.h"
#include "channels/ui/ChannelSymbols.h"
#include "graph/ColourSettings.h"
#include "graph/ui/PaletteSystemColours.h"
#include "shell/Messages.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Builds a real CCurDataBar over a default channel configuration and checks it by its buttons and
// by counting pixels in a grabbed picture. Bar sets the channels in the configuration, then
// creates, shows and sizes the bar; a test then calls UpdateTile and reads the result through
// PixelsOfColour. The fixture's configuration and symbols are shared with the bar, so a test can
// change a limit or relay there and see it in the next drawing. Colours are named by their index
// in the table of GetColourSettings.
class CurDataBarTest : public testing::Test
{
protected:
    CurDataBarTest() : config(ChannelConfigContext{0, {}, {}, nullptr, nullptr, {}})
    {
        // The defaults must be in place before the active channels are collected and the symbols
        // loaded, as both are taken from the configuration.
        config.ResetToDefaults();
        for (int ch = 0; ch < ChannelCount; ++ch)
            if (config.IsChannelOn(ch))
                active.push_back(ch);
        symbols.Load(config);
    }

    // A bar showing the first `count` active channels (repeated when there are fewer) whose
    // tile area is `height` pixels high.
    std::unique_ptr<CCurDataBar> Bar(int count, int height)
    {
        std::vector<int> shown;
        // The remainder repeats channels when count exceeds the active ones; it needs at least one
        // active channel, or it would divide by zero.
        for (int i = 0; i < count; ++i)
            shown.push_back(active[std::size_t(i) % active.size()]);
        config.SetDataBarChannels(count, shown.data());
        auto bar = std::make_unique<CCurDataBar>(config, symbols);
        bar->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
        // The bar is taller than its tile area by its own parts, such as a title. That difference
        // is added so that the tile area gets the wanted height: with 20 pixels of extra, a height
        // of 200 asks for a bar of 220.
        bar->resize(bar->width(), height + bar->height() - bar->widget()->height());
        // The bar lays its tile area out on the layout request the resize posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(bar->widget()->height(), height);
        bar->RefreshBar();
        return bar;
    }

    // How many pixels of the value area of `slot` have exactly colour `index` of the table.
    static int PixelsOfColour(CCurDataBar& bar, int slot, int index, QRect area = {})
    {
        const CurDataBarLayout& layout = bar.Layout();
        const QImage image = bar.widget()->grab().toImage();
        // Without an area the value rectangle of the first tile is moved down by slot tiles: slot
        // 2 at a tile height of 22 starts 44 lower. An area passed in is used as it stands, and
        // slot then has no effect.
        if (area.isNull())
            area = QRect(layout.value.left, layout.value.top + slot * layout.tileHeight,
                         layout.value.Width(), layout.value.Height());
        const QRgb wanted = ToQColor(GetColourSettings().GetColour(index)).rgb();
        int count = 0;
        // QRect's bottom and right are the last pixels inside, hence <=. Blended edge pixels of
        // the text do not match exactly and are not counted, so callers ask for a minimum and not
        // for an exact number.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixel(x, y) == wanted ? 1 : 0;
        return count;
    }

    CChannelConfig config;
    CChannelSymbols symbols;
    std::vector<int> active;
};

struct LayoutCase
{
    int channels;
    int height;
    bool valid;
    int tileHeight;
    bool largeSymbols;
    bool nameShown;
};

class TileLayouts : public CurDataBarTest, public testing::WithParamInterface<LayoutCase>
{
};

TEST_P(TileLayouts, PlaceTheSymbolButtonsOfTheChannelsShown)
{
    const LayoutCase& c = GetParam();
    auto bar = Bar(c.channels, c.height);
    const CurDataBarLayout& layout = bar->Layout();
    ASSERT_EQ(layout.valid, c.valid);
    // All button slots are walked, not just those in use: an unused one must be hidden and hold
    // channel -1. When the layout is invalid this goes for every slot.
    for (int slot = 0; slot < CCurDataBar::kButtons; ++slot) {
        CChannelButton* button = bar->Button(slot);
        const bool shown = c.valid && slot < c.channels;
        ASSERT_EQ(button->isVisible(), shown) << "slot " << slot;
        if (!shown) {
            EXPECT_EQ(button->Channel(), -1);
            continue;
        }
        EXPECT_EQ(button->Channel(), config.GetDataBarChannel(slot));
        EXPECT_EQ(button->geometry().top(), layout.symbol.top + slot * c.tileHeight);
        // Only the first 30 slots carry the channel name as a tooltip. The case with 45 channels
        // reaches past that, and slots 30 to 44 must have an empty one.
        EXPECT_EQ(button->toolTip(), slot < 30 ? config.GetChannelName(button->Channel()) : "");
    }
    if (!c.valid)
        return;
    EXPECT_EQ(layout.tileHeight, c.tileHeight);
    EXPECT_EQ(layout.largeSymbols, c.largeSymbols);
    EXPECT_EQ(layout.nameShown, c.nameShown);
    EXPECT_EQ(bar->Button(0)->width(), c.largeSymbols ? 44 : 26);
    EXPECT_EQ(bar->Button(0)->statusTip(), LoadString(5654));
}

// The tile heights follow from height / channels: 600 / 1 is capped at 80, 200 / 9 gives 22, 900 /
// 45 gives 20. 200 / 21 gives 9, too low to draw, so the remaining fields of that case are not
// looked at.
INSTANTIATE_TEST_SUITE_P(Heights, TileLayouts,
                         testing::Values(LayoutCase{1, 600, true, 80, true, true},
                                         LayoutCase{9, 200, true, 22, false, false},
                                         LayoutCase{21, 200, false, 0, false, false},
                                         LayoutCase{45, 900, true, 20, false, false}));

struct ColourCase
{
    const char* name;
    double upperLimit; // display unit
    double lowerLimit;
    int colour; // the table entry the value is drawn in
};

class ValueColours : public CurDataBarTest, public testing::WithParamInterface<ColourCase>
{
};

TEST_P(ValueColours, FollowTheLimitState)
{
    const ColourCase& c = GetParam();
    const int ch = active[0];
    config.SetUpperLimit(ch, c.upperLimit);
    config.SetLowerLimit(ch, c.lowerLimit);
    auto bar = Bar(1, 600);
    bar->UpdateTile(0, 20.0);
    // Entry 2 is counted in all three cases: no pixel of it may appear inside the limits, and more
    // than 5 must appear above or below them.
    const int red = PixelsOfColour(*bar, 0, 2);
    if (c.colour == 1)
        EXPECT_EQ(red, 0);
    else
        EXPECT_GT(red, 5);
}

// The value is 20 each time and the limits move around it: 10 to 30 holds it, 15 is exceeded, and
// 25 is not reached.
INSTANTIATE_TEST_SUITE_P(States, ValueColours,
                         testing::Values(ColourCase{"Inside", 30, 10, 1},
                                         ColourCase{"Above", 15, 10, 2},
                                         ColourCase{"Below", 40, 25, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurDataBarTest, NoValueShowsNotAvailableInTheInsideColour)
{
    const int ch = active[0];
    // With this limit an ordinary reading such as 20 would be too high and drawn in the limit
    // colour, so the test shows that NoValue is not coloured like one.
    config.SetUpperLimit(ch, -100);
    auto bar = Bar(1, 600);
    bar->UpdateTile(0, NoValue);
    EXPECT_EQ(PixelsOfColour(*bar, 0, 2), 0);
    // Something is written there, and only in the text colour's shades: nothing reddish.
    const CurDataBarLayout& layout = bar->Layout();
    const QImage image = bar->widget()->grab().toImage();
    const QColor face = bar->widget()->palette().button().color();
    int written = 0;
    // The margin of 3 keeps the frame of the value area out of the count.
    for (int y = layout.value.top + 3; y < layout.value.bottom - 3; ++y)
        for (int x = layout.value.left + 3; x < layout.value.right - 3; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == face)
                continue;
            ++written;
            // The exact match above misses blended edge pixels; a red text would still give itself
            // away by shades with much more red than blue.
            EXPECT_LT(pixel.red() - pixel.blue(), 30) << x << "," << y;
        }
    // Guards against passing with an empty area, where the loop would find no pixel to object to.
    EXPECT_GT(written, 20);
}

TEST_F(CurDataBarTest, TheRelayLampShowsTheRelayState)
{
    const int ch = active[0];
    config.SetRelay(ch, 3);
    auto bar = Bar(1, 600);
    const CurDataBarLayout& layout = bar->Layout();
    // The lamp sits in the lower right corner of the value area.
    const QRect lamp(layout.value.right - 11, layout.value.bottom - 11, 8, 8);
    for (const int state : {1, 0}) {
        config.SetRelayState(3, state);
        bar->UpdateTile(0, 20.0);
        // 40 of the 64 pixels are enough, which leaves room for corners and edges not in the plain
        // colour. Entry 4 is the lamp on, entry 5 the lamp off; the same bar goes from on to off,
        // so the second drawing has to replace the first.
        EXPECT_GE(PixelsOfColour(*bar, 0, state ? 4 : 5, lamp), 40) << "state " << state;
        EXPECT_EQ(PixelsOfColour(*bar, 0, state ? 5 : 4, lamp), 0) << "state " << state;
    }
    // Relay 0 means that the channel has none, so neither lamp colour may remain.
    config.SetRelay(ch, 0);
    bar->UpdateTile(0, 20.0);
    EXPECT_EQ(PixelsOfColour(*bar, 0, 4, lamp) + PixelsOfColour(*bar, 0, 5, lamp), 0);
}

} // namespace
