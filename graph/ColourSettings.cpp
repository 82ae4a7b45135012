// Colour objects, grid-line styles and custom colours with their settings keys.
#include "graph/ColourSettings.h"

#include "ResourceIds.h"
#include "shell/Profile.h"

namespace {

// Holds the colours and grid-line styles in memory and moves them between the settings section and
// their users. Defaults come from a constant table, where an entry is either a fixed colour or a
// role looked up through the installed system colour source. LoadColours replaces all values and
// clears three changed marks, the setters raise them, and SaveColours writes the groups whose mark
// is set. The source should therefore be installed before the settings are built or loaded,
// because the looked-up colours are stored as plain numbers.
const QString Section = QStringLiteral("Colors");

// A colour object's default: a fixed colour, or (fixed < 0) the system colour of a role.
struct ColourObjectRow
{
    ColourObject object;
    unsigned nameId;
    std::int32_t fixed;
    SystemColour role;
};

// No colour built from components 0..255 is negative, so this value cannot be confused with a
// fixed default.
constexpr std::int32_t FollowsSystem = -1;
constexpr std::int32_t Red = RgbColour(255, 0, 0);

using C = ColourObject;
// Rows are found by position, so their order must follow the enum numbers. The empty role of a
// fixed-colour row is never read.
constexpr ColourObjectRow ColourObjectRows[ColourObjectCount] = {
    {C::DataBarChannelName, IdsColourDataBarChannelName, FollowsSystem, SystemColour::ButtonText},
    {C::DataBarValueInside, IdsColourDataBarValueInside, FollowsSystem, SystemColour::ButtonText},
    {C::DataBarValueAbove, IdsColourDataBarValueAbove, Red, {}},
    {C::DataBarValueBelow, IdsColourDataBarValueBelow, Red, {}},
    {C::DataBarRelayOn, IdsColourDataBarRelayOn, Red, {}},
    {C::DataBarRelayOff, IdsColourDataBarRelayOff, RgbColour(0, 255, 0), {}},
    {C::GraphAxisBackground, IdsColourGraphAxisBackground, FollowsSystem, SystemColour::ButtonFace},
    {C::GraphBackground, IdsColourGraphBackground, FollowsSystem, SystemColour::Window},
    {C::GraphBetweenScrollBars, IdsColourGraphBetweenScrollBars, FollowsSystem,
     SystemColour::AppWorkspace},
    {C::GraphBorderLeftUpper, IdsColourGraphBorderLeftUpper, FollowsSystem,
     SystemColour::ButtonShadow},
    {C::GraphBorderRightLower, IdsColourGraphBorderRightLower, FollowsSystem,
     SystemColour::ButtonHighlight},
    {C::GraphBorderLeftUpperActive, IdsColourGraphBorderLeftUpperActive, RgbColour(128, 0, 0), {}},
    {C::GraphBorderRightLowerActive, IdsColourGraphBorderRightLowerActive, Red, {}},
    {C::GraphLeftAxis, IdsColourGraphLeftAxis, FollowsSystem, SystemColour::ButtonText},
    {C::GraphRightAxis, IdsColourGraphRightAxis, FollowsSystem, SystemColour::ButtonText},
    {C::GraphTimeAxis, IdsColourGraphTimeAxis, FollowsSystem, SystemColour::ButtonText},
    {C::GraphUpperBorder, IdsColourGraphUpperBorder, FollowsSystem, SystemColour::ButtonText},
    {C::GraphTicks1Left, IdsColourGraphTicks1Left, FollowsSystem, SystemColour::ButtonText},
    {C::GraphTicks2Left, IdsColourGraphTicks2Left, FollowsSystem, SystemColour::ButtonText},
    {C::GraphTicks1Right, IdsColourGraphTicks1Right, FollowsSystem, SystemColour::ButtonShadow},
    {C::GraphTicks2Right, IdsColourGraphTicks2Right, FollowsSystem, SystemColour::ButtonText},
    {C::GraphTicks1LeftActive, IdsColourGraphTicks1LeftActive, FollowsSystem,
     SystemColour::ButtonText},
    {C::GraphTicks2LeftActive, IdsColourGraphTicks2LeftActive, FollowsSystem,
     SystemColour::ButtonText},
    {C::GraphTicks1RightActive, IdsColourGraphTicks1RightActive, FollowsSystem,
     SystemColour::ButtonText},
    {C::GraphTicks2RightActive, IdsColourGraphTicks2RightActive, FollowsSystem,
     SystemColour::ButtonText},
    {C::GraphValuesLeftAxis, IdsColourGraphValuesLeftAxis, FollowsSystem, SystemColour::ButtonText},
    {C::GraphValuesRightAxis, IdsColourGraphValuesRightAxis, FollowsSystem,
     SystemColour::ButtonText},
    {C::GraphValuesTimeAxis, IdsColourGraphValuesTimeAxis, FollowsSystem, SystemColour::ButtonText},
    {C::GraphUnitTextLeftAxis, IdsColourGraphUnitTextLeftAxis, FollowsSystem,
     SystemColour::ButtonText},
    {C::GraphUnitTextRightAxis, IdsColourGraphUnitTextRightAxis, FollowsSystem,
     SystemColour::ButtonText},
    {C::GraphCommentText, IdsColourGraphCommentText, RgbColour(0, 0, 255), {}},
};

// Evaluated by the compiler through the static_assert below: a row inserted or moved out of order
// stops the build instead of giving objects each other's names and defaults.
constexpr bool RowsInNumberOrder()
{
    for (int i = 0; i < ColourObjectCount; ++i)
        if (int(ColourObjectRows[i].object) != i)
            return false;
    return true;
}
static_assert(RowsInNumberOrder(), "row i of the table describes colour object i");

constexpr unsigned GridLineNames[GridLineCount] = {
    IdsColourGridLinesTimeAxis, IdsColourGridLinesLeftAxis, IdsColourGridLinesRightAxis};
constexpr LineStyle DefaultGridLine = {RgbColour(128, 128, 128), 1, 1};
constexpr std::int32_t White = RgbColour(255, 255, 255);

// Not owned. The installed object must stay alive until another source or nullptr replaces it,
// since each lookup calls through this pointer.
const ISystemColours* systemColours = nullptr;

bool ValidIndex(int i, int count)
{
    return i >= 0 && i < count;
}

// Keys hold plain integers; a value that is no 0x00BBGGRR colour, pen style 0..4 or width
// 0..10 was not written by the program and gives the default instead.
int ReadInRange(const CProfile& profile, const QString& key, int defaultValue, int low, int high)
{
    const int value = profile.GetInt(Section, key, defaultValue);
    // An out-of-range number is replaced, not clamped: a stored line width of 12 reads as the
    // default 1, not as 10.
    return value >= low && value <= high ? value : defaultValue;
}

std::int32_t ReadColour(const CProfile& profile, const QString& key, std::int32_t defaultValue)
{
    // The upper limit is white, all three bytes at 255. A stored negative number fails the lower
    // limit and yields the default.
    return ReadInRange(profile, key, defaultValue, 0, 0xFFFFFF);
}

QString Key(const char* name, int i)
{
    // The number is appended without padding, so Key("Color", 7) is "Color7" and Key("Color", 12)
    // is "Color12".
    return QString::fromLatin1(name) + QString::number(i);
}

} // namespace

void SetSystemColours(const ISystemColours* source)
{
    systemColours = source;
}

std::int32_t GetSystemColour(SystemColour role)
{
    // An installed source answers for every role; the fixed scheme below applies only without one.
    if (systemColours != nullptr)
        return systemColours->GetSystemColour(role);
    switch (role) {
    case SystemColour::ButtonText:
        return RgbColour(0, 0, 0);
    case SystemColour::ButtonFace:
        return RgbColour(240, 240, 240);
    case SystemColour::AppWorkspace:
        return RgbColour(171, 171, 171);
    case SystemColour::ButtonShadow:
        return RgbColour(160, 160, 160);
    case SystemColour::Window:
    case SystemColour::ButtonHighlight:
        // These two roles share the white returned after the switch, which also covers a value
        // outside the enum.
        break;
    }
    return White;
}

ColourSettings::ColourSettings()
{
    m_customColours.fill(White);
    // System colours are looked up once here and kept as numbers. A later change of the source
    // does not reach m_colours until LoadColours runs again.
    for (int i = 0; i < ColourObjectCount; ++i)
        m_colours[i] = GetDefaultColour(i);
    m_gridLines.fill(DefaultGridLine);
}

std::int32_t ColourSettings::GetColour(int i) const
{
    return ValidIndex(i, ColourObjectCount) ? m_colours[i] : 0;
}

void ColourSettings::SetColour(int i, std::int32_t colour)
{
    if (!ValidIndex(i, ColourObjectCount))
        return;
    // The colour is stored unchecked. One outside 0..0xFFFFFF would be used and saved, but the
    // next load would turn it into the default.
    m_colours[i] = colour;
    m_coloursChanged = true;
}

std::int32_t ColourSettings::GetDefaultColour(int i)
{
    if (!ValidIndex(i, ColourObjectCount))
        return 0;
    const ColourObjectRow& object = ColourObjectRows[i];
    // The role is resolved at each call, so the result for the same index can differ after the
    // desktop colours change.
    return object.fixed == FollowsSystem ? GetSystemColour(object.role) : object.fixed;
}

unsigned ColourSettings::GetColourNameId(int i)
{
    return ValidIndex(i, ColourObjectCount) ? ColourObjectRows[i].nameId : 0;
}

LineStyle ColourSettings::GetGridLine(int i) const
{
    // Unlike GetColour, a bad index gives a usable default style here, not zeros.
    return ValidIndex(i, GridLineCount) ? m_gridLines[i] : DefaultGridLine;
}

void ColourSettings::SetGridLine(int i, std::int32_t colour, std::int32_t penStyle,
                                 std::int32_t width)
{
    if (!ValidIndex(i, GridLineCount))
        return;
    // Pen style and width are not checked either; values outside 0..4 and 0..10 are lost at the
    // next load.
    m_gridLines[i] = {colour, penStyle, width};
    m_linesChanged = true;
}

LineStyle ColourSettings::GetDefaultGridLine(int)
{
    // The index is ignored because the three grid lines share one default: grey, pen style 1,
    // width 1.
    return DefaultGridLine;
}

unsigned ColourSettings::GetGridLineNameId(int i)
{
    return ValidIndex(i, GridLineCount) ? GridLineNames[i] : 0;
}

void ColourSettings::LoadColours(const CProfile& profile)
{
    for (int i = 0; i < CustomColourCount; ++i)
        m_customColours[i] = ReadColour(profile, Key("CustCol", i), White);
    m_customChanged = false;
    // The default is worked out for each object at load time, so an object without a key takes the
    // system colour of this moment.
    for (int i = 0; i < ColourObjectCount; ++i)
        m_colours[i] = ReadColour(profile, Key("Color", i), GetDefaultColour(i));
    // Loaded values count as unchanged. Without clearing the mark, the next save would write
    // defaults into the file for keys that were missing.
    m_coloursChanged = false;
    for (int i = 0; i < GridLineCount; ++i) {
        const LineStyle fallback = GetDefaultGridLine(i);
        // The three keys of a line are judged separately, so a bad width falls back alone while a
        // good colour and pen style are kept.
        m_gridLines[i] = {ReadColour(profile, Key("LineColor", i), fallback.colour),
                          ReadInRange(profile, Key("LineStyle", i), fallback.penStyle, 0, 4),
                          ReadInRange(profile, Key("LineWidth", i), fallback.width, 0, 10)};
    }
    m_linesChanged = false;
}

void ColourSettings::SaveColours(CProfile& profile) const
{
    if (m_customChanged)
        for (int i = 0; i < CustomColourCount; ++i)
            profile.WriteInt(Section, Key("CustCol", i), m_customColours[i]);
    // One changed colour writes the whole group of 31 keys. Objects that followed the system until
    // then are stored with their current number and load as fixed colours afterwards.
    if (m_coloursChanged)
        for (int i = 0; i < ColourObjectCount; ++i)
            profile.WriteInt(Section, Key("Color", i), m_colours[i]);
    if (m_linesChanged)
        for (int i = 0; i < GridLineCount; ++i) {
            profile.WriteInt(Section, Key("LineColor", i), m_gridLines[i].colour);
            profile.WriteInt(Section, Key("LineStyle", i), m_gridLines[i].penStyle);
            profile.WriteInt(Section, Key("LineWidth", i), m_gridLines[i].width);
        }
}

ColourSettings& GetColourSettings()
{
    // Built at the first call, which is also when its defaults read the system colours.
    static ColourSettings settings;
    return settings;
}
