// The program-wide colours of the user interface: the 31 numbered colour objects (current data
// bar texts and lamps, every part of the graph windows), the three grid-line styles of the
// graphs and the 16 custom colours of the colour chooser, kept in the "Colors" section of the
// settings file. Colours are 0x00BBGGRR values (red in the low byte).
#pragma once

#include "channels/ChannelRecord.h"

#include <array>
#include <cstdint>

class CProfile;

// The colour objects, by the number that keys them in the settings file ("Color%d").
enum class ColourObject : int
{
    DataBarChannelName = 0,
    DataBarValueInside = 1,
    DataBarValueAbove = 2,
    DataBarValueBelow = 3,
    DataBarRelayOn = 4,
    DataBarRelayOff = 5,
    GraphAxisBackground = 6,
    GraphBackground = 7,
    GraphBetweenScrollBars = 8,
    GraphBorderLeftUpper = 9,
    GraphBorderRightLower = 10,
    GraphBorderLeftUpperActive = 11,
    GraphBorderRightLowerActive = 12,
    GraphLeftAxis = 13,
    GraphRightAxis = 14,
    GraphTimeAxis = 15,
    GraphUpperBorder = 16,
    GraphTicks1Left = 17,
    GraphTicks2Left = 18,
    GraphTicks1Right = 19,
    GraphTicks2Right = 20,
    GraphTicks1LeftActive = 21,
    GraphTicks2LeftActive = 22,
    GraphTicks1RightActive = 23,
    GraphTicks2RightActive = 24,
    GraphValuesLeftAxis = 25,
    GraphValuesRightAxis = 26,
    GraphValuesTimeAxis = 27,
    GraphUnitTextLeftAxis = 28,
    GraphUnitTextRightAxis = 29,
    GraphCommentText = 30,
};
inline constexpr int ColourObjectCount = 31;
inline constexpr int GridLineCount = 3;
inline constexpr int CustomColourCount = 16;

constexpr std::int32_t RgbColour(int red, int green, int blue)
{
    return red | (green << 8) | (blue << 16);
}

// The desktop's colour roles that colour objects and drawn frames follow.
enum class SystemColour
{
    ButtonText,
    ButtonFace,
    Window,
    AppWorkspace,
    ButtonShadow,
    ButtonHighlight,
};

// The desktop's current colours; the user interface layer provides them from its palette.
class ISystemColours
{
public:
    virtual ~ISystemColours() = default;
    virtual std::int32_t GetSystemColour(SystemColour role) const = 0;
};

// Installs the source of system colours (nullptr: a fixed light scheme, as used without a
// desktop, for example by the command-line tool).
void SetSystemColours(const ISystemColours* source);
std::int32_t GetSystemColour(SystemColour role);

class ColourSettings
{
public:
    // Every value at its default, nothing marked for saving.
    ColourSettings();

    // Colour object i (0..30); an index outside that range reads black and writes nothing.
    std::int32_t GetColour(int i) const;
    std::int32_t GetColour(ColourObject object) const { return GetColour(int(object)); }
    // Marks the colour objects for saving even when the value is the same.
    void SetColour(int i, std::int32_t colour);
    // The fixed default, or the system colour of the object's role as it is now.
    static std::int32_t GetDefaultColour(int i);
    // The string id of the object's name, 0 for an index outside 0..30.
    static unsigned GetColourNameId(int i);

    // Grid-line style i (0 time axis, 1 left axis, 2 right axis).
    LineStyle GetGridLine(int i) const;
    // Marks the grid lines for saving even when the style is the same.
    void SetGridLine(int i, std::int32_t colour, std::int32_t penStyle, std::int32_t width);
    static LineStyle GetDefaultGridLine(int i);
    static unsigned GetGridLineNameId(int i);

    // The colour chooser's custom colours, read and written in place.
    std::array<std::int32_t, CustomColourCount>& GetCustomColours() { return m_customColours; }
    const std::array<std::int32_t, CustomColourCount>& GetCustomColours() const
    {
        return m_customColours;
    }
    void MarkCustomColoursChanged() { m_customChanged = true; }

    // Reads the "Colors" section; a missing or unusable key gives the default. Clears the
    // changed marks.
    void LoadColours(const CProfile& profile);
    // Writes each group that was marked changed; the marks stay.
    void SaveColours(CProfile& profile) const;

private:
    bool m_customChanged = false;
    bool m_coloursChanged = false;
    bool m_linesChanged = false;
    std::array<std::int32_t, CustomColourCount> m_customColours;
    std::array<std::int32_t, ColourObjectCount> m_colours;
    std::array<LineStyle, GridLineCount> m_gridLines;
};

// The one instance of the program.
ColourSettings& GetColourSettings();
