// Colour settings: defaults that follow the desktop, the "Colors" keys, which groups are saved,
// and settings files with unusable values.
#include "graph/ColourSettings.h"

#include "shell/Messages.h"
#include "shell/Profile.h"

#include <gtest/gtest.h>

namespace {

const QString Colors = QStringLiteral("Colors");

// A desktop whose role colours are distinct and can be changed by the test.
class FakeDesktop : public ISystemColours
{
public:
    // Installs itself for the whole program, and the destructor takes it out again. It therefore
    // has to be created before the colours are loaded and to live as long as they are asked for.
    FakeDesktop() { SetSystemColours(this); }
    ~FakeDesktop() override { SetSystemColours(nullptr); }
    std::int32_t GetSystemColour(SystemColour role) const override
    {
        // The role number is added to the base, so a mix-up of two roles shows as a wrong value.
        return base + static_cast<int>(role);
    }
    std::int32_t base = 0x101000;
};

TEST(ColourSettings, EmptyProfileGivesTheDefaultsWithSystemColoursOfLoadTime)
{
    FakeDesktop desktop;
    // Worked out before the base changes below, since the loaded settings must keep the colour of
    // load time.
    const std::int32_t buttonText = desktop.base + int(SystemColour::ButtonText);
    CProfile profile;
    ColourSettings settings;
    settings.LoadColours(profile);
    // From here on a colour looked up late would start at 0x202000. The checks of the loaded
    // settings use 0x101000 and fail if a system colour is fetched again on each call.
    desktop.base = 0x202000; // the desktop changes after start-up

    EXPECT_EQ(settings.GetColour(0), buttonText);
    EXPECT_EQ(settings.GetColour(2), RgbColour(255, 0, 0));
    EXPECT_EQ(settings.GetColour(5), RgbColour(0, 255, 0));
    EXPECT_EQ(settings.GetColour(7), 0x101000 + int(SystemColour::Window));
    EXPECT_EQ(settings.GetColour(8), 0x101000 + int(SystemColour::AppWorkspace));
    EXPECT_EQ(settings.GetColour(11), RgbColour(128, 0, 0));
    EXPECT_EQ(settings.GetColour(19), 0x101000 + int(SystemColour::ButtonShadow));
    EXPECT_EQ(settings.GetColour(30), RgbColour(0, 0, 255));
    // Asked now, a default follows the desktop of this moment.
    EXPECT_EQ(ColourSettings::GetDefaultColour(0), 0x202000 + int(SystemColour::ButtonText));
    EXPECT_EQ(ColourSettings::GetDefaultColour(2), RgbColour(255, 0, 0));
    // 8421504 is 0x808080, a middle grey, and 16777215 below is 0xffffff, white.
    for (int i = 0; i < GridLineCount; ++i)
        EXPECT_EQ(settings.GetGridLine(i), (LineStyle{8421504, 1, 1})) << i;
    for (std::int32_t custom : settings.GetCustomColours())
        EXPECT_EQ(custom, 16777215);
}

TEST(ColourSettings, NamesComeFromTheStringTable)
{
    EXPECT_EQ(LoadString(ColourSettings::GetColourNameId(0)), "Current data bar, channel name");
    EXPECT_EQ(LoadString(ColourSettings::GetColourNameId(5)), "Current data bar, relais off");
    EXPECT_EQ(LoadString(ColourSettings::GetColourNameId(30)), "Graph window, comment text");
    EXPECT_EQ(LoadString(ColourSettings::GetGridLineNameId(0)), "Grid lines time axis");
    EXPECT_EQ(LoadString(ColourSettings::GetGridLineNameId(2)), "Grid lines right axis");
    // Every object has a name of its own.
    for (int i = 0; i < ColourObjectCount; ++i) {
        EXPECT_FALSE(LoadString(ColourSettings::GetColourNameId(i)).isEmpty()) << i;
        // Comparing with the smaller indices covers each pair once and finds two objects that
        // share a string.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(ColourSettings::GetColourNameId(i), ColourSettings::GetColourNameId(j));
    }
    // Indices just outside the tables give the id 0 instead of reading past them; the valid ones
    // end at 30.
    EXPECT_EQ(ColourSettings::GetColourNameId(31), 0u);
    EXPECT_EQ(ColourSettings::GetGridLineNameId(-1), 0u);
}

TEST(ColourSettings, StoredValuesAreReadUnderTheirKeys)
{
    CProfile profile;
    profile.WriteInt(Colors, "CustCol15", 0x123456);
    profile.WriteInt(Colors, "color30", 0x00ff00); // keys are found without regard to case
    // Zero is black, a valid stored colour. It must not be taken for a missing key, which would
    // give the button text colour.
    profile.WriteInt(Colors, "Color0", 0);
    profile.WriteInt(Colors, "LineColor2", 0x0000ff);
    profile.WriteInt(Colors, "LineStyle2", 4);
    profile.WriteInt(Colors, "LineWidth2", 3);
    ColourSettings settings;
    settings.LoadColours(profile);
    EXPECT_EQ(settings.GetCustomColours()[15], 0x123456);
    EXPECT_EQ(settings.GetCustomColours()[14], 0xffffff);
    EXPECT_EQ(settings.GetColour(30), 0x00ff00);
    EXPECT_EQ(settings.GetColour(0), 0);
    EXPECT_EQ(settings.GetGridLine(2), (LineStyle{0x0000ff, 4, 3}));
    EXPECT_EQ(settings.GetGridLine(1), (LineStyle{0x808080, 1, 1}));
}

struct BadKey
{
    const char* key;
    const char* text;
    // Its meaning depends on the kind given in what, which also selects the getter that the test
    // reads.
    int index; // object, custom colour or grid line
    enum What
    {
        Object,
        Custom,
        LineColour,
        LineStyle,
        LineWidth
    } what;
    std::int32_t expected;
};

class ColourSettingsBadValue : public testing::TestWithParam<BadKey>
{
};

// Writes a single key into an otherwise empty profile, loads it and reads back the one value it
// belongs to. Some rows hold usable values at the edge of a range, so expected is not the default
// in each case.
TEST_P(ColourSettingsBadValue, GivesTheDefault)
{
    const BadKey& c = GetParam();
    CProfile profile;
    profile.WriteString(Colors, c.key, c.text);
    ColourSettings settings;
    settings.LoadColours(profile);
    std::int32_t value = 0;
    switch (c.what) {
    case BadKey::Object:
        value = settings.GetColour(c.index);
        break;
    case BadKey::Custom:
        value = settings.GetCustomColours()[c.index];
        break;
    case BadKey::LineColour:
        value = settings.GetGridLine(c.index).colour;
        break;
    case BadKey::LineStyle:
        value = settings.GetGridLine(c.index).penStyle;
        break;
    case BadKey::LineWidth:
        value = settings.GetGridLine(c.index).width;
        break;
    }
    EXPECT_EQ(value, c.expected);
}

// Colours are accepted up to 16777215, which is 0xffffff; 16777216 and negative numbers give the
// default. Pen styles 5 and -1 fall back to 1 while 0 is kept, and widths 11 and -3 fall back to 1
// while 10 is kept. The red default reads 0x0000ff because the red part is in the lowest byte.
INSTANTIATE_TEST_SUITE_P(
    Keys, ColourSettingsBadValue,
    testing::Values(BadKey{"Color2", "red", 2, BadKey::Object, 0x0000ff},
                    BadKey{"Color2", "", 2, BadKey::Object, 0x0000ff},
                    BadKey{"Color3", "-1", 3, BadKey::Object, 0x0000ff},
                    BadKey{"Color30", "16777216", 30, BadKey::Object, 0xff0000},
                    BadKey{"Color30", "99999999999999999999", 30, BadKey::Object, 0xff0000},
                    // Read like the Windows call: the leading digits count.
                    BadKey{"Color2", "255 blue", 2, BadKey::Object, 255},
                    BadKey{"Color2", "16777215", 2, BadKey::Object, 0xffffff},
                    BadKey{"CustCol0", "white", 0, BadKey::Custom, 0xffffff},
                    BadKey{"CustCol7", "-16777215", 7, BadKey::Custom, 0xffffff},
                    BadKey{"LineColor1", "x", 1, BadKey::LineColour, 0x808080},
                    BadKey{"LineStyle0", "5", 0, BadKey::LineStyle, 1},
                    BadKey{"LineStyle0", "-1", 0, BadKey::LineStyle, 1},
                    BadKey{"LineStyle0", "0", 0, BadKey::LineStyle, 0},
                    BadKey{"LineWidth2", "11", 2, BadKey::LineWidth, 1},
                    BadKey{"LineWidth2", "-3", 2, BadKey::LineWidth, 1},
                    BadKey{"LineWidth2", "10", 2, BadKey::LineWidth, 10}));

struct SaveCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*change)(ColourSettings&);
    int keysWritten;
};

class ColourSettingsSave : public testing::TestWithParam<SaveCase>
{
};

// Counts the keys written after one change. The settings are loaded from an empty profile first,
// so any key that appears comes from a group that the change marked.
TEST_P(ColourSettingsSave, WritesOnlyChangedGroupsAndKeepsTheMarks)
{
    CProfile stored;
    ColourSettings settings;
    settings.LoadColours(stored);
    GetParam().change(settings);
    // Each round saves into a new profile. Equal counts mean that saving does not reset the marks;
    // if it did, the second round would write nothing.
    for (int round = 0; round < 2; ++round) { // the marks stay after saving
        CProfile profile;
        settings.SaveColours(profile);
        EXPECT_EQ(profile.Keys(Colors).size(), GetParam().keysWritten) << round;
    }
}

// A group is written as a whole: 31 colours, 3 grid lines with 3 keys each, which is 9, and 16
// custom colours. All three together give 31 + 9 + 16 = 56.
INSTANTIATE_TEST_SUITE_P(
    Groups, ColourSettingsSave,
    testing::Values(SaveCase{"Nothing", [](ColourSettings&) {}, 0},
                    // Setting a colour to the value it has still writes all 31 objects.
                    SaveCase{"SameColour",
                             [](ColourSettings& s) { s.SetColour(4, s.GetColour(4)); }, 31},
                    SaveCase{"GridLine", [](ColourSettings& s) { s.SetGridLine(1, 0, 0, 1); }, 9},
                    SaveCase{"Custom", [](ColourSettings& s) { s.MarkCustomColoursChanged(); }, 16},
                    SaveCase{"OutOfRange",
                             [](ColourSettings& s) {
                                 // One past the end and one before the start. The calls must
                                 // neither store a value nor mark a group, hence no keys.
                                 s.SetColour(31, 0);
                                 s.SetColour(-1, 0);
                                 s.SetGridLine(3, 0, 0, 1);
                             },
                             0},
                    SaveCase{"All",
                             [](ColourSettings& s) {
                                 s.SetColour(0, 1);
                                 s.SetGridLine(0, 0, 0, 1);
                                 s.MarkCustomColoursChanged();
                             },
                             56}),
    [](const testing::TestParamInfo<SaveCase>& info) { return info.param.name; });

TEST(ColourSettings, SavedValuesLoadBackAndClearTheMarks)
{
    ColourSettings settings;
    settings.SetColour(0, RgbColour(1, 2, 3));
    settings.SetColour(30, 0);
    settings.SetGridLine(0, RgbColour(9, 8, 7), 3, 2);
    // The array is changed through a reference, which the settings cannot notice. Without the
    // separate mark in the next line the group would not be saved.
    settings.GetCustomColours()[3] = RgbColour(10, 20, 30);
    settings.MarkCustomColoursChanged();
    CProfile profile;
    settings.SaveColours(profile);
    // RgbColour(1, 2, 3) is stored as 0x030201, with red lowest and blue highest.
    EXPECT_EQ(profile.GetInt(Colors, "Color0", -1), 0x030201);
    EXPECT_EQ(profile.GetInt(Colors, "LineStyle0", -1), 3);

    ColourSettings loaded;
    loaded.LoadColours(profile);
    for (int i = 0; i < ColourObjectCount; ++i)
        EXPECT_EQ(loaded.GetColour(i), settings.GetColour(i)) << i;
    for (int i = 0; i < GridLineCount; ++i)
        EXPECT_EQ(loaded.GetGridLine(i), settings.GetGridLine(i)) << i;
    EXPECT_EQ(loaded.GetCustomColours(), settings.GetCustomColours());
    // Loading marks no group as changed, so saving straight afterwards writes no key at all.
    CProfile again;
    loaded.SaveColours(again);
    EXPECT_TRUE(again.Keys(Colors).isEmpty());
}

} // namespace
