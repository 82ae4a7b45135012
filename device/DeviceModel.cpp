// The device model table and the number readers shared by the decoders.
#include "device/DeviceModel.h"

#include "device/DeviceDecoders.h"
#include "shell/Messages.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

using namespace device_decoders;

// Columns: type, name text, standalone memory, channels editable, inputs, maximum inputs,
// recording interval min/max/default, update interval min/max, maximum data age, baud, data
// bits, parity, stop bits, DTR, RTS, request enabled, request, request repeat, byte delay,
// frames per group, terminator, uses ambient pressure, via instrument library, decoder,
// internal simulator.
DeviceModel g_models[DeviceTypeCount] = {
    {0, 5966, 0, 0, 2, 2,  1, 86400, 60, 1,      60, 10,    1200,      7,
     0, 0,    1, 1, 0, "", 5, 0,     1,  "\r\n", 1,  false, DecodeTh1, SimulateTh1},
    {1, 5967, 0, 0, 2, 2,  1, 86400, 60, 1,      60, 10,    2400,      8,
     0, 0,    1, 1, 0, "", 5, 0,     1,  "\r\n", 0,  false, DecodeAn1, nullptr},
    {2, 5968, 0, 0, 1, 1,  1, 86400, 60, 1,      60, 10,    2400,      8,
     0, 0,    1, 1, 0, "", 5, 0,     1,  "\n\r", 0,  false, DecodeSl1, nullptr},
    {3, 5971, 0, 0, 2, 2,        1, 86400, 60, 1,    60, 10,    2400,      8,
     0, 0,    1, 1, 1, "\r@01m", 5, 200,   1,  "C:", 1,  false, DecodeTh2, nullptr},
    {4, 5969, 0, 1, 16, 16, 1, 86400, 60, 1,       60, 20,    2400,          8,
     0, 0,    1, 1, 0,  "", 5, 0,     1,  "\r$\r", 0,  false, DecodeTempLog, SimulateTempLog},
    {5, 5969, 0, 1, 16, 16, 1, 86400, 60, 1,       60, 15,    4800,          8,
     0, 0,    1, 1, 0,  "", 5, 0,     1,  "\r$\r", 0,  false, DecodeTempLog, SimulateTempLog},
    {6,      5972, 0,  1,    6,  6,    1, 86400, 60,
     1,      60,   10, 9600, 7,  0,    2, 1,     0,
     1,      "D",  5,  0,    10, "\r", 0, false, DecodeMultimeter,
     nullptr},
    {7,      6122, 0,  0,    1, 1,  1, 86400, 60,
     1,      60,   10, 2400, 8, 0,  0, 1,     1,
     0,      "",   5,  0,    1, "", 0, true,  DecodeHandheldPressure,
     nullptr},
    {8,      6164,   0,  0,    1, 1,      1, 86400, 60,
     1,      60,     10, 2400, 8, 0,      2, 0,     1,
     1,      "\xFC", 5,  0,    1, "\n\r", 0, false, DecodeOneThermometer,
     nullptr},
    {9,      6165,   0,  0,    2, 2,      1, 86400, 60,
     1,      60,     10, 2400, 8, 0,      2, 0,     1,
     1,      "\xFC", 5,  0,    1, "\n\r", 0, false, DecodeTwoThermometers,
     nullptr},
    {10,     6166,   0,  0,    2, 2,      1, 86400, 60,
     1,      60,     10, 2400, 8, 0,      2, 0,     1,
     1,      "\xFC", 5,  0,    1, "\n\r", 0, false, DecodeTwoThermometers,
     nullptr},
    {11,     5970,   0,  0,    2, 2,      1, 86400, 60,
     1,      60,     10, 2400, 8, 0,      2, 0,     1,
     1,      "\xFC", 5,  0,    1, "\n\r", 0, false, DecodeTwoThermometers,
     nullptr},
    {12,     6167,   0,  0,    3, 3,      1, 86400, 60,
     1,      60,     10, 2400, 8, 0,      2, 0,     1,
     1,      "\xFC", 5,  0,    1, "\n\r", 1, false, DecodeThermoHygrometer,
     nullptr},
    {13, 6216, 0, 1, 2,     2, 1,     86400,           60,     1, 60, 10, 4800, 8, 0, 0, 0, 0, 0,
     "", 0,    0, 0, "$\r", 1, false, DecodeRs2Sensor, nullptr},
    {14, 6217, 0, 1, 1, 1,  1, 86400, 60, 1,      60, 30,    38400,           8,
     1,  0,    0, 0, 0, "", 0, 0,     0,  "\r\n", 1,  false, DecodeDescribed, nullptr},
};

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

} // namespace

std::string_view DeviceModel::Terminator() const
{
    return std::string_view(terminator, strnlen(terminator, sizeof terminator));
}

std::string_view DeviceModel::Request() const
{
    return std::string_view(request, strnlen(request, sizeof request));
}

QString DeviceModel::Name() const
{
    return LoadString(nameTextId);
}

const DeviceModel& GetDeviceModel(int type)
{
    return g_models[type >= 0 && type < DeviceTypeCount ? type : 0];
}

void BindDescribedDevice(int inputs, int maxDataAge, std::string_view terminator)
{
    DeviceModel& row = g_models[DescribedDeviceType];
    row.inputs = inputs;
    row.maxInputs = inputs;
    row.maxDataAge = maxDataAge;
    const std::size_t length = std::min(terminator.size(), sizeof row.terminator - 1);
    std::memset(row.terminator, 0, sizeof row.terminator);
    std::memcpy(row.terminator, terminator.data(), length);
}

bool DecodeFrameGroup(const DeviceModel& model, std::string_view group, double* values, int count)
{
    std::fill(values, values + std::max(count, 0), NoValue);
    if (count < model.inputs)
        return false;
    // The last complete terminator ends the newest frame; bytes after it belong to a frame
    // that is still arriving.
    const std::string_view terminator = model.Terminator();
    std::size_t cut = group.size();
    if (!terminator.empty()) {
        cut = group.rfind(terminator);
        if (cut == std::string_view::npos)
            return false;
    }
    model.decode(group.substr(0, cut), values, count);
    return true;
}

double ReadNumber(std::string_view text, std::size_t start, std::size_t* end)
{
    std::size_t first = start;
    while (first < text.size() && text[first] != '+' && text[first] != '-' && text[first] != '.' &&
           (text[first] < '0' || text[first] > '9'))
        ++first;
    if (first >= text.size())
        return 0;
    std::size_t last = first + 1;
    while (last < text.size() && (text[last] == '.' || (text[last] >= '0' && text[last] <= '9')))
        ++last;
    *end = last - 1;
    const char* begin = text.data() + first + (text[first] == '+' ? 1 : 0);
    double value = 0;
    if (std::from_chars(begin, text.data() + last, value).ec != std::errc())
        return 0;
    return value;
}

std::int64_t ReadHex(std::string_view text, std::size_t start, std::size_t* end)
{
    std::size_t at = start;
    while (at < text.size() && !IsHexDigit(text[at]))
        ++at;
    if (at >= text.size())
        return 0;
    std::int64_t value = 0;
    for (; at < text.size() && IsHexDigit(text[at]); ++at)
        if (value < (std::int64_t(1) << 56)) // longer runs than any frame field saturate
            value = value * 16 + HexValue(text[at]);
    *end = at - 1;
    return value;
}
