// Channels of every kind an arrangement of axes meets (units that can and cannot share an
// axis, a logarithmic one, one switched off, enough of one unit to fill an axis) and a short
// way to write and read an arrangement, for the tests of the view and of the format dialog.
#pragma once

#include "channels/ChanConf.h"
#include "channels/Windows1252.h"
#include "graph/ViewArrangement.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <vector>

namespace view_layout_testing {

using List = std::vector<std::int32_t>;
struct Panel
{
    List left;
    List right;
    bool operator==(const Panel&) const = default;
};
using Panels = std::vector<Panel>;

inline void PrintTo(const Panel& p, std::ostream* os)
{
    const auto print = [os](const List& l) {
        *os << "[";
        for (std::size_t i = 0; i < l.size(); ++i)
            *os << (i ? "," : "") << l[i];
        *os << "]";
    };
    print(p.left);
    *os << "|";
    print(p.right);
}

// The channels of the tests.
enum : std::int32_t
{
    Temp1 = 0,
    Hum1 = 1,
    Temp2 = 2,
    Press1 = 3,
    HumLog = 4, // humidity with "Logarithmic scale"
    Ppm1 = 5,   // user-defined unit "ppm"
    Ppb = 6,    // user-defined unit "ppb"
    Off = 7,    // switched off
    Ppm2 = 8,
    Temp10 = 10, // Temp10 .. Temp10 + 9: ten more temperatures
};

struct TestChannelRow
{
    std::int32_t ch;
    Quantity quantity;
    double min, max, resolution;
    bool logScale;
    const char* userUnit;
};

// A configuration as a document opened from a data file builds it from the stored records.
class TestChannels
{
public:
    TestChannels()
    {
        const TestChannelRow rows[] = {
            {Temp1, Quantity::Temperature, -20, 60, 0.1, false, ""},
            {Hum1, Quantity::Humidity, 0, 100, 0.1, false, ""},
            {Temp2, Quantity::Temperature, -40, 40, 0.5, false, ""},
            {Press1, Quantity::Pressure, 800, 1100, 1, false, ""},
            {HumLog, Quantity::Humidity, 0, 100, 0.1, true, ""},
            {Ppm1, Quantity::UserDefined, 0, 5000, 1, false, "ppm"},
            {Ppb, Quantity::UserDefined, 0, 5000, 1, false, "ppb"},
            {Ppm2, Quantity::UserDefined, 0, 2000, 2, false, "ppm"},
        };
        CChannelConfig defaults;
        std::array<ChannelRecord, ChannelCount> records;
        std::copy(defaults.Records().begin(), defaults.Records().end(), records.begin());
        for (ChannelRecord& r : records)
            r.on = 0;
        std::vector<TestChannelRow> all(std::begin(rows), std::end(rows));
        for (int k = 0; k < 10; ++k)
            all.push_back({Temp10 + k, Quantity::Temperature, -20, 60, 0.1, false, ""});
        for (const TestChannelRow& s : all) {
            ChannelRecord& r = records[std::size_t(s.ch)];
            r.on = 1;
            ToWindows1252(QStringLiteral("Channel %1").arg(s.ch), r.name);
            r.logScale = s.logScale ? 1 : 0;
        }
        int column[ChannelCount];
        config.BuildFromRecordedChannels(records, column);
        // The file's channels get their sensor's description; these are the channels' own.
        for (const TestChannelRow& s : all) {
            config.SetMeasuringRange(s.ch, s.min, s.max, s.resolution);
            config.SetQuantity(s.ch, s.quantity, QString::fromLatin1(s.userUnit));
        }
    }

    CChannelConfig config;
    CConfigViewChannels channels{config};
};

inline ViewLayout MakeLayout(const Panels& panels)
{
    ViewLayout l;
    l.panelCount = int(panels.size());
    for (std::size_t p = 0; p < panels.size(); ++p) {
        const List* lists[2] = {&panels[p].left, &panels[p].right};
        for (int s = 0; s < 2; ++s) {
            l.channelCount[p][s] = int(lists[s]->size());
            std::copy(lists[s]->begin(), lists[s]->end(), l.channel[p][s]);
        }
    }
    return l;
}

inline Panels PanelsOf(const ViewLayout& l)
{
    Panels panels;
    for (int p = 0; p < l.panelCount; ++p) {
        panels.push_back({List(l.channel[p][0], l.channel[p][0] + l.channelCount[p][0]),
                          List(l.channel[p][1], l.channel[p][1] + l.channelCount[p][1])});
    }
    return panels;
}

} // namespace view_layout_testing
