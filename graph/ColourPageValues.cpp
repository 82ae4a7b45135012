// The values of the Colors and Graph Lines pages; see ColourPageValues.h.
#include "graph/ColourPageValues.h"

#include "channels/ChanConf.h"

#include <algorithm>

// Copies colours and line styles out of the program's state into plain value structs and writes
// them back. The Fill functions take const references and change nothing, so dropping the values
// amounts to a cancel. The Apply functions write every object back but hand the custom colours to
// one shared helper, which acts when the page's customChanged flag is set. The two line helpers at
// the end serve the editing in between.
ColourPageValues FillColourPage(const ColourSettings& settings)
{
    ColourPageValues values;
    for (int i = 0; i < ColourObjectCount; ++i)
        values.colours[std::size_t(i)] = settings.GetColour(i);
    values.customColours = settings.GetCustomColours();
    return values;
}

namespace {

void ApplyCustomColours(const CustomColours& colours, bool changed, ColourSettings& settings)
{
    // With both pages holding a copy of the custom colours, this keeps an untouched page from
    // overwriting what the other one applied.
    if (!changed)
        return;
    settings.GetCustomColours() = colours;
    // The assignment above goes through a plain reference and sets no mark, so without this call
    // SaveColours would skip the new colours.
    settings.MarkCustomColoursChanged();
}

} // namespace

void ApplyColourPage(const ColourPageValues& values, ColourSettings& settings)
{
    for (int i = 0; i < ColourObjectCount; ++i)
        settings.SetColour(i, values.colours[std::size_t(i)]);
    ApplyCustomColours(values.customColours, values.customChanged, settings);
}

GraphLinesValues FillGraphLinesPage(const CChannelConfig& config, const ColourSettings& settings,
                                    bool showDaylightSaving)
{
    GraphLinesValues values;
    for (int ch = 0; ch < ChannelCount; ++ch) {
        // Channels that are off get no entry, so a position in the list says nothing about the
        // channel; each object carries its own indices for the way back.
        if (!config.IsChannelOn(ch))
            continue;
        for (int kind = 0; kind < LineStyleKinds; ++kind)
            values.objects.push_back({config.GetLineStyle(ch, kind), true, ch, kind, 0});
    }
    for (int i = 0; i < GridLineCount; ++i)
        values.objects.push_back({settings.GetGridLine(i), false, 0, 0, i});
    values.customColours = settings.GetCustomColours();
    values.showDaylightSaving = showDaylightSaving;
    return values;
}

void ApplyGraphLinesPage(const GraphLinesValues& values, CChannelConfig& config,
                         ColourSettings& settings)
{
    for (const LineObject& object : values.objects) {
        if (object.channel)
            config.SetLineStyle(object.ch, object.kind, object.style);
        else
            settings.SetGridLine(object.gridLine, object.style.colour, object.style.penStyle,
                                 object.style.width);
    }
    ApplyCustomColours(values.customColours, values.customChanged, settings);
}

LineStyle DefaultLineObjectStyle(const LineObject& object,
                                 const std::vector<DeviceDefaultChannel>& deviceRows)
{
    if (object.channel)
        return GetDefaultChannelLineStyle(deviceRows, object.ch, object.kind);
    return ColourSettings::GetDefaultGridLine(object.gridLine);
}

int MatchingLineType(const LineStyle& style)
{
    const auto* found = std::find_if(kLineTypes.begin(), kLineTypes.end(), [&](LineType type) {
        return type.penStyle == style.penStyle && type.width == style.width;
    });
    // Pen style 2 with width 1 gives 4. Pen style 1 with width 2 is not in the table and gives 0,
    // the same result as a real match with the first entry.
    return found == kLineTypes.end() ? 0 : int(found - kLineTypes.begin());
}
