// What the Colors and Graph Lines pages of the Options sheet edit: copies of the colour
// objects, of the channels' and grid lines' styles and of the colour chooser's custom colours,
// taken from the program's state before the sheet opens and written back after its OK. Each
// page keeps its own copy of the custom colours, so a change on one page is not offered by
// the other page's colour chooser while the sheet is open.
#pragma once

#include "channels/ChannelDefaults.h"
#include "graph/ColourSettings.h"

#include <array>
#include <vector>

class CChannelConfig;

using CustomColours = std::array<std::int32_t, CustomColourCount>;

struct ColourPageValues
{
    std::array<std::int32_t, ColourObjectCount> colours{};
    CustomColours customColours{};
    bool customChanged = false;
};

ColourPageValues FillColourPage(const ColourSettings& settings);
// Sets all 31 colour objects (so they are saved from now on) and, when the page's colour
// chooser changed them, the custom colours.
void ApplyColourPage(const ColourPageValues& values, ColourSettings& settings);

// One entry of the Graph Lines page: a line style of a channel (kind 0..4) or a grid line.
struct LineObject
{
    LineStyle style{};
    bool channel = false;
    int ch = 0;
    int kind = 0;
    int gridLine = 0;

    bool operator==(const LineObject&) const = default;
};

struct GraphLinesValues
{
    std::vector<LineObject> objects;
    CustomColours customColours{};
    bool customChanged = false;
    bool showDaylightSaving = false;
};

// Five objects for every channel that is on (kinds 0..4), then the three grid lines.
GraphLinesValues FillGraphLinesPage(const CChannelConfig& config, const ColourSettings& settings,
                                    bool showDaylightSaving);
// Writes every object back (channel styles into `config`, grid lines into `settings`, so the
// grid lines are saved from now on) and the custom colours when the page changed them. The
// daylight-saving switch stays in `values` for the caller.
void ApplyGraphLinesPage(const GraphLinesValues& values, CChannelConfig& config,
                         ColourSettings& settings);

// The default style of an object; `deviceRows` is the default channel table of the
// configuration's device type.
LineStyle DefaultLineObjectStyle(const LineObject& object,
                                 const std::vector<DeviceDefaultChannel>& deviceRows);

// The line types the Graph Lines page offers, in list order.
struct LineType
{
    std::int32_t penStyle;
    std::int32_t width;
};
inline constexpr std::array<LineType, 7> kLineTypes = {
    {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}};
// The first line type with the style's pen style and width; 0 when none has both.
int MatchingLineType(const LineStyle& style);
